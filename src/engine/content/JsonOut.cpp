#include "engine/content/JsonOut.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace tf {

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

std::string JsonOut::format_float(float f) {
  if (std::isnan(f)) return "\"nan\"";
  if (std::isinf(f)) return f > 0 ? "\"inf\"" : "\"-inf\"";
  if (f == 0) return std::signbit(f) ? "-0" : "0";
  char buf[32];
  for (int prec = 6; prec <= 9; ++prec) {
    std::snprintf(buf, sizeof buf, "%.*g", prec, static_cast<double>(f));
    if (std::strtof(buf, nullptr) == f) break;
  }
  return buf;
}

std::string JsonOut::format_double(double d) {
  if (std::isnan(d)) return "\"nan\"";
  if (std::isinf(d)) return d > 0 ? "\"inf\"" : "\"-inf\"";
  char buf[40];
  for (int prec = 6; prec <= 17; ++prec) {
    std::snprintf(buf, sizeof buf, "%.*g", prec, d);
    if (std::strtod(buf, nullptr) == d) break;
  }
  return buf;
}

std::string JsonOut::quote(const std::string& s) {
  std::string o = "\"";
  for (unsigned char c : s) {
    switch (c) {
      case '"': o += "\\\""; break;
      case '\\': o += "\\\\"; break;
      case '\n': o += "\\n"; break;
      case '\t': o += "\\t"; break;
      case '\r': o += "\\r"; break;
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
