/*
 * Builds JSON text by appending to one string, with no document tree in between. Each call that
 * starts an item first goes through separate(), which uses two pieces of state to decide on a
 * comma: a stack with one flag per open container and a mark left by key(). Numbers are written
 * with as few digits as still read back to the same value, and strings are escaped in quote().
 * Calls must nest properly: a begin needs its matching end, and in an object each value follows a
 * key.
 */
#include "engine/content/JsonOut.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace tf {

// A value right after key() belongs to that key, so it takes no comma and leaves the container's
// flag alone. Otherwise the first item only clears the flag and later ones write ',' first: 1 and
// 2 in an array give "[1,2".
void JsonOut::separate() {
  if (after_key_) {
    after_key_ = false;
    return;
  }
  if (!first_.empty()) {
    if (!first_.back()) out_ += ',';
    first_.back() = false;
  }
}

JsonOut& JsonOut::begin_object() {
  separate();
  out_ += '{';
  first_.push_back(true);
  return *this;
}
JsonOut& JsonOut::end_object() {
  out_ += '}';
  first_.pop_back();
  return *this;
}
JsonOut& JsonOut::begin_array() {
  separate();
  out_ += '[';
  first_.push_back(true);
  return *this;
}
JsonOut& JsonOut::end_array() {
  out_ += ']';
  first_.pop_back();
  return *this;
}
JsonOut& JsonOut::key(const std::string& k) {
  separate();
  out_ += quote(k);
  out_ += ':';
  after_key_ = true;
  return *this;
}
JsonOut& JsonOut::value(bool b) {
  separate();
  out_ += b ? "true" : "false";
  return *this;
}
JsonOut& JsonOut::value(int32_t i) {
  separate();
  out_ += std::to_string(i);
  return *this;
}
JsonOut& JsonOut::value(int64_t i) {
  separate();
  out_ += std::to_string(i);
  return *this;
}
JsonOut& JsonOut::value(uint64_t i) {
  separate();
  out_ += std::to_string(i);
  return *this;
}
JsonOut& JsonOut::value(float f) {
  separate();
  out_ += format_float(f);
  return *this;
}
JsonOut& JsonOut::value(double d) {
  separate();
  out_ += format_double(d);
  return *this;
}
JsonOut& JsonOut::value(const std::string& s) {
  separate();
  out_ += quote(s);
  return *this;
}
JsonOut& JsonOut::null() {
  separate();
  out_ += "null";
  return *this;
}
JsonOut& JsonOut::raw(const std::string& json) {
  separate();
  out_ += json;
  return *this;
}

namespace {

// `v` with the fewest significant digits for which `reads_back` holds (max_digits always do).
// Whole numbers below 10^fixed_limit are written out in full ("100", "34956510"), others as %g
// writes them ("0.1", "1.5e-07", "1e+10").
template <class ReadsBack>
std::string shortest(double v, int max_digits, int fixed_limit, ReadsBack reads_back) {
  char buf[512];  // room for any precision the compiler may assume
  int prec = 1;
  for (; prec < max_digits; ++prec) {
    std::snprintf(buf, sizeof buf, "%.*g", prec, v);
    if (reads_back(buf)) break;
  }
  std::snprintf(buf, sizeof buf, "%.*e", prec - 1, v);  // "-d.ddde+XX"
  std::string e = buf;
  auto epos = e.find('e');
  int exp10 = std::atoi(e.c_str() + epos + 1);
  // From exp10 >= prec on, %g would switch to an exponent. For 100, prec is 1 and exp10 is 2, so
  // the digit "1" gets 2 + 1 - 1 = 2 zeros.
  if (exp10 >= prec && exp10 < fixed_limit) {
    std::string out = v < 0 ? "-" : "";
    for (std::size_t i = 0; i < epos; ++i)
      if (e[i] >= '0' && e[i] <= '9') out += e[i];
    out.append(static_cast<std::size_t>(exp10 + 1 - prec), '0');
    return out;
  }
  std::snprintf(buf, sizeof buf, "%.*g", prec, v);
  return buf;
}

}  // namespace

std::string JsonOut::format_float(float f) {
  if (std::isnan(f)) return "\"nan\"";
  if (std::isinf(f)) return f > 0 ? "\"inf\"" : "\"-inf\"";
  if (f == 0) return std::signbit(f) ? "-0" : "0";
  // Reading back as a float, not a double, lets 0.1f end as "0.1" instead of spelling out its
  // widened value.
  return shortest(static_cast<double>(f), 9, 9,
                  [f](const char* s) { return std::strtof(s, nullptr) == f; });
}

std::string JsonOut::format_double(double d) {
  if (std::isnan(d)) return "\"nan\"";
  if (std::isinf(d)) return d > 0 ? "\"inf\"" : "\"-inf\"";
  if (d == 0) return std::signbit(d) ? "-0" : "0";
  return shortest(d, 17, 17, [d](const char* s) { return std::strtod(s, nullptr) == d; });
}

std::string JsonOut::quote(const std::string& s) {
  std::string o = "\"";
  // As unsigned char, bytes from 0x80 up stay above 0x20, so UTF-8 passes through unchanged.
  for (unsigned char c : s) {
    switch (c) {
      case '"':
        o += "\\\"";
        break;
      case '\\':
        o += "\\\\";
        break;
      case '\n':
        o += "\\n";
        break;
      case '\t':
        o += "\\t";
        break;
      case '\r':
        o += "\\r";
        break;
      default:
        if (c < 0x20) {
          char b[8];
          std::snprintf(b, sizeof b, "\\u%04x", c);
          o += b;
        } else {
          o += static_cast<char>(c);
        }
    }
  }
  o += '"';
  return o;
}

}  // namespace tf
