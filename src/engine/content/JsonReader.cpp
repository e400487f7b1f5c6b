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

bool JsonReader::object(json& out) {
  ++p_;  // '{'
  out = json::object();
  auto& members = out.get_ref<json::object_t&>();
  skip_space();
  if (p_ != end_ && *p_ == '}') {
    ++p_;
    return true;
  }
  for (;;) {
    std::string key;
    if (p_ == end_ || *p_ != '"' || !string(key)) return false;
    skip_space();
    if (p_ == end_ || *p_ != ':') return false;
    ++p_;
    skip_space();
    // A repeated key keeps its place and takes the later value.
    if (!value(members[std::move(key)])) return false;
    skip_space();
    if (p_ == end_) return false;
    if (*p_ == '}') {
      ++p_;
      return true;
    }
    if (*p_ != ',') return false;
    ++p_;
    skip_space();
  }
}

bool JsonReader::array(json& out) {
  ++p_;  // '['
  out = json::array();
  auto& items = out.get_ref<json::array_t&>();
  skip_space();
  if (p_ != end_ && *p_ == ']') {
    ++p_;
    return true;
  }
  for (;;) {
    items.emplace_back();
    if (!value(items.back())) return false;
    skip_space();
    if (p_ == end_) return false;
    if (*p_ == ']') {
      ++p_;
      return true;
    }
    if (*p_ != ',') return false;
    ++p_;
    skip_space();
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
  // The grammar: -?(0|[1-9][0-9]*)(\.[0-9]+)?([eE][+-]?[0-9]+)?
  const char* start = p_;
  bool negative = p_ != end_ && *p_ == '-';
  if (negative) ++p_;
  if (p_ == end_ || !is_digit(*p_)) return false;
  if (*p_ == '0') {
    ++p_;
  } else {
    while (p_ != end_ && is_digit(*p_)) ++p_;
  }
  bool is_float = false;
  if (p_ != end_ && *p_ == '.') {
    is_float = true;
    ++p_;
    if (p_ == end_ || !is_digit(*p_)) return false;
    while (p_ != end_ && is_digit(*p_)) ++p_;
  }
  if (p_ != end_ && (*p_ == 'e' || *p_ == 'E')) {
    is_float = true;
    ++p_;
    if (p_ != end_ && (*p_ == '+' || *p_ == '-')) ++p_;
    if (p_ == end_ || !is_digit(*p_)) return false;
    while (p_ != end_ && is_digit(*p_)) ++p_;
  }
  // The C library converts a terminated copy; a longer number than any content writes is left
  // to nlohmann.
  char digits[64];
  std::size_t n = static_cast<std::size_t>(p_ - start);
  if (n >= sizeof digits) return false;
  std::copy(start, p_, digits);
  digits[n] = '\0';
  char* stop = nullptr;
  errno = 0;
  // Integers as nlohmann keeps them: unsigned without a sign, signed with one, and a float
  // when the integer does not fit.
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
