#include "engine/content/JsonReader.h"

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <nlohmann/json.hpp>

namespace tf {

using json = nlohmann::json;

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

bool JsonReader::read(std::string_view text, json& out) {
  JsonReader r(text);
  r.skip_space();
  if (!r.value(out)) return false;
  r.skip_space();
  return r.p_ == r.end_;
}

void JsonReader::skip_space() {
  while (p_ != end_ && (*p_ == ' ' || *p_ == '\n' || *p_ == '\r' || *p_ == '\t')) ++p_;
}

bool JsonReader::value(json& out) {
  if (p_ == end_) return false;
  switch (*p_) {
    case '{':
      return object(out);
    case '[':
      return array(out);
    case '"': {
      std::string s;
      if (!string(s)) return false;
      out = std::move(s);
      return true;
    }
    case 't':
      out = true;
      return literal("true");
    case 'f':
      out = false;
      return literal("false");
    case 'n':
      out = nullptr;
      return literal("null");
    default:
      return number(out);
  }
}

bool JsonReader::closes(char close) {
  skip_space();
  if (p_ == end_ || *p_ != close) return false;
  ++p_;
  return true;
}

JsonReader::Next JsonReader::next(char close) {
  if (closes(close)) return Next::Closed;
  if (p_ == end_ || *p_ != ',') return Next::Error;
  ++p_;
  skip_space();
  return Next::More;
}

bool JsonReader::object(json& out) {
  ++p_;  // '{'
  out = json::object();
  auto& members = out.get_ref<json::object_t&>();
  if (closes('}')) return true;
  for (;;) {
    std::string key;
    if (p_ == end_ || *p_ != '"' || !string(key)) return false;
    skip_space();
    if (p_ == end_ || *p_ != ':') return false;
    ++p_;
    skip_space();
    // A repeated key keeps its place and takes the later value.
    if (!value(members[std::move(key)])) return false;
    const Next n = next('}');
    if (n != Next::More) return n == Next::Closed;
  }
}

bool JsonReader::array(json& out) {
  ++p_;  // '['
  out = json::array();
  auto& items = out.get_ref<json::array_t&>();
  if (closes(']')) return true;
  for (;;) {
    items.emplace_back();
    if (!value(items.back())) return false;
    const Next n = next(']');
    if (n != Next::More) return n == Next::Closed;
  }
}

bool JsonReader::string(std::string& out) {
  ++p_;                  // '"'
  const char* run = p_;  // start of the characters not yet copied
  while (p_ != end_) {
    auto c = static_cast<unsigned char>(*p_);
    if (c == '"') {
      out.append(run, p_);
      ++p_;
      return true;
    }
    // Control characters are errors; bytes past ASCII and "\u" escapes are left to nlohmann.
    if (c < 0x20 || c >= 0x80) return false;
    if (c != '\\') {
      ++p_;
      continue;
    }
    out.append(run, p_);
    if (++p_ == end_) return false;
    switch (*p_) {
      case '"':
        out += '"';
        break;
      case '\\':
        out += '\\';
        break;
      case '/':
        out += '/';
        break;
      case 'b':
        out += '\b';
        break;
      case 'f':
        out += '\f';
        break;
      case 'n':
        out += '\n';
        break;
      case 'r':
        out += '\r';
        break;
      case 't':
        out += '\t';
        break;
      default:
        return false;
    }
    run = ++p_;
  }
  return false;
}

bool JsonReader::number(json& out) {
  // The grammar: -?(0|[1-9][0-9]*)(\.[0-9]+)?([eE][+-]?[0-9]+)?. On the way the significant
  // digits are gathered while they fit in 19 (an exact 64-bit integer): the number is then
  // `mantissa` times ten to the power `scale`.
  const char* start = p_;
  bool negative = p_ != end_ && *p_ == '-';
  if (negative) ++p_;
  std::uint64_t mantissa = 0;
  int significant = 0;  // digits in `mantissa`, leading zeros left out
  bool exact = true;    // every significant digit is in `mantissa`
  int scale = 0;
  auto take = [&](char c) {
    if (mantissa == 0 && c == '0') return;
    if (significant == 19) {
      exact = false;
      return;
    }
    mantissa = mantissa * 10 + static_cast<std::uint64_t>(c - '0');
    ++significant;
  };
  if (p_ == end_ || !is_digit(*p_)) return false;
  if (*p_ == '0') {
    ++p_;
  } else {
    while (p_ != end_ && is_digit(*p_)) take(*p_++);
  }
  bool is_float = false;
  if (p_ != end_ && *p_ == '.') {
    is_float = true;
    ++p_;
    if (p_ == end_ || !is_digit(*p_)) return false;
    while (p_ != end_ && is_digit(*p_)) {
      take(*p_++);
      --scale;
    }
  }
  if (p_ != end_ && (*p_ == 'e' || *p_ == 'E')) {
    is_float = true;
    ++p_;
    bool down = p_ != end_ && *p_ == '-';
    if (p_ != end_ && (*p_ == '+' || *p_ == '-')) ++p_;
    if (p_ == end_ || !is_digit(*p_)) return false;
    int e = 0;
    for (; p_ != end_ && is_digit(*p_); ++p_) {
      if (e > 100000)
        exact = false;  // far past any double: left to the C library
      else
        e = e * 10 + (*p_ - '0');
    }
    scale += down ? -e : e;
  }
  // Integers as nlohmann keeps them: unsigned without a sign, signed with one, and a float
  // when the integer does not fit.
  constexpr std::uint64_t kInt64Limit = std::uint64_t{1} << 63;  // the magnitude of INT64_MIN
  if (!is_float && exact && !negative) {
    out = mantissa;
    return true;
  }
  if (!is_float && exact && mantissa <= kInt64Limit) {
    out = static_cast<std::int64_t>(0 - mantissa);
    return true;
  }
  // A float of at most 2^53 times a power of ten up to 22 is one correctly rounded product or
  // quotient of two exact doubles: the very value strtod gives.
  static constexpr double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                       1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                       1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  if (is_float && exact && mantissa <= (std::uint64_t{1} << 53) && scale >= -22 && scale <= 22) {
    double d = static_cast<double>(mantissa);
    d = scale < 0 ? d / kPowers[-scale] : d * kPowers[scale];
    out = negative ? -d : d;
    return true;
  }
  return convert(start, is_float, negative, out);
}

bool JsonReader::convert(const char* start, bool is_float, bool negative, json& out) {
  // The C library converts a terminated copy; a longer number than any content writes is left
  // to nlohmann.
  char digits[64];
  std::size_t n = static_cast<std::size_t>(p_ - start);
  if (n >= sizeof digits) return false;
  std::copy(start, p_, digits);
  digits[n] = '\0';
  char* stop = nullptr;
  errno = 0;
  if (!is_float && !negative) {
    unsigned long long u = std::strtoull(digits, &stop, 10);
    if (errno == 0 && static_cast<std::uint64_t>(u) == u) {
      out = static_cast<std::uint64_t>(u);
      return true;
    }
  } else if (!is_float) {
    long long i = std::strtoll(digits, &stop, 10);
    if (errno == 0 && static_cast<std::int64_t>(i) == i) {
      out = static_cast<std::int64_t>(i);
      return true;
    }
  }
  // strtod reads the locale's decimal point; nlohmann writes it in for '.', so only a '.'
  // locale reads the same here.
  if (std::localeconv()->decimal_point[0] != '.' || std::localeconv()->decimal_point[1] != '\0')
    return false;
  errno = 0;
  double d = std::strtod(digits, &stop);
  if (!std::isfinite(d)) return false;  // nlohmann refuses it
  out = d;
  return true;
}

bool JsonReader::literal(const char* word) {
  for (const char* w = word; *w; ++w, ++p_)
    if (p_ == end_ || *p_ != *w) return false;
  return true;
}

}  // namespace tf
