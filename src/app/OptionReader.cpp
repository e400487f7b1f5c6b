/*
 * Splits a command line into option values and positional arguments, and turns value texts into
 * numbers. read() fills the two containers behind has(), value() and positional(), so it has to
 * run before them, and a pointer from value() holds until the next read() clears the map. The
 * parse functions keep no state: they check the whole text and write their output on success
 * alone, so a caller's default survives an error. parse_size builds on parse_count, which builds
 * on parse_u64.
 */
#include "app/OptionReader.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace tf::app {

namespace {

bool all_digits(const std::string& s) {
  if (s.empty()) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

}  // namespace

std::string OptionReader::read(const std::vector<std::string>& args,
                               const std::vector<Spec>& specs) {
  values_.clear();
  positional_.clear();
  bool options_done = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // An empty argument counts as positional; the commands decide whether to accept it.
    if (options_done || a.empty() || a[0] != '-') {
      positional_.push_back(a);
      continue;
    }
    if (a == "--") {
      options_done = true;
      continue;
    }
    auto eq = a.find('=');
    // Without '=' eq is npos and the whole argument is the name. The first '=' splits, so
    // "--out=a=b" gives "--out" and "a=b".
    const std::string name = a.substr(0, eq);
    const Spec* spec = nullptr;
    for (const Spec& s : specs)
      if (s.name == name) spec = &s;
    if (!spec || name.size() < 3 || name.compare(0, 2, "--") != 0)
      return "unknown option '" + name + "'";
    if (values_.count(name)) return "option " + name + " is given twice";
    std::string value;
    if (!spec->takes_value) {
      if (eq != std::string::npos) return "option " + name + " takes no value";
    } else if (eq != std::string::npos) {
      value = a.substr(eq + 1);
    } else if (i + 1 < args.size()) {
      value = args[++i];
    } else {
      return "option " + name + " needs a value";
    }
    // A flag is stored with an empty value, which is enough for has() and for the duplicate check.
    values_[name] = value;
  }
  return {};
}

const std::string* OptionReader::value(const std::string& name) const {
  auto it = values_.find(name);
  return it == values_.end() ? nullptr : &it->second;
}

std::string parse_u64(const std::string& option, const std::string& text, uint64_t& out) {
  const std::string error = option + " needs a non-negative integer below 2^64, got '" + text + "'";
  // 2^64 - 1 has 20 digits, so longer texts are refused outright, even zero-padded ones. A
  // 20-digit text may still overflow, which strtoull reports as ERANGE. The digit check comes
  // first because strtoull would accept spaces and signs.
  if (!all_digits(text) || text.size() > 20) return error;
  // strtoull leaves errno alone on success, so an old ERANGE would look like an overflow.
  errno = 0;
  unsigned long long v = std::strtoull(text.c_str(), nullptr, 10);
  if (errno == ERANGE) return error;
  out = static_cast<uint64_t>(v);
  return {};
}

std::string parse_count(const std::string& option, const std::string& text, long long max,
                        long long& out) {
  uint64_t v = 0;
  // `max` must not be negative, since the cast would make it huge.
  if (!parse_u64(option, text, v).empty() || v > static_cast<uint64_t>(max))
    return option + " needs an integer from 0 to " + std::to_string(max) + ", got '" + text + "'";
  out = static_cast<long long>(v);
  return {};
}

namespace {

// Digits with at most one point (no signs, exponents, spaces, "inf" or "nan"), read as a
// number; false for any other text.
bool plain_number(const std::string& text, double& out) {
  bool point = false, digit = false;
  for (char c : text) {
    if (c == '.' && !point)
      point = true;
    else if (c >= '0' && c <= '9')
      digit = true;
    else
      return false;
  }
  // Refuses "" and ".", which pass the loop.
  if (!digit) return false;
  out = std::strtod(text.c_str(), nullptr);
  return std::isfinite(out);
}

}  // namespace

std::string parse_seconds(const std::string& option, const std::string& text, double max,
                          double& out) {
  const std::string error = option + " needs a number of seconds above 0 and at most " +
                            std::to_string(static_cast<long long>(max)) + ", got '" + text + "'";
  double v = 0;
  if (!plain_number(text, v) || v <= 0 || v > max) return error;
  out = v;
  return {};
}

std::string parse_fraction(const std::string& option, const std::string& text, double& out) {
  double v = 0;
  if (!plain_number(text, v) || v > 1)
    return option + " needs a number from 0 to 1, got '" + text + "'";
  out = v;
  return {};
}

std::string parse_size(const std::string& option, const std::string& text, int& w, int& h) {
  const std::string error = option + " needs WIDTHxHEIGHT in pixels, each from 1 to " +
                            std::to_string(kMaxScreenSide) + ", got '" + text + "'";
  auto x = text.find('x');
  if (x == std::string::npos) return error;
  long long a = 0, b = 0;
  if (!parse_count(option, text.substr(0, x), kMaxScreenSide, a).empty() ||
      !parse_count(option, text.substr(x + 1), kMaxScreenSide, b).empty() || a == 0 || b == 0)
    return error;
  w = static_cast<int>(a);
  h = static_cast<int>(b);
  return {};
}

}  // namespace tf::app
