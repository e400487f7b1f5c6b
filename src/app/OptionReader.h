// The command line of one command, read the same way by every command (play, sim, check,
// autoplay, balance, schema): options "--name VALUE" or "--name=VALUE", flags "--name", and
// positional arguments; "--" ends the options, so what follows it is positional.
//
// Strict: an option the command does not know, a flag given a value, an option without
// its value, an option given twice, and any other argument that starts with '-' (including
// "-" itself) are errors. Values are read by the parsers below, which take whole texts only
// ("12abc", "1e3", " 5" and overflowing numbers are errors).
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace tf::app {

// Largest screen side in pixels for --size (the renderer checks its own limit again
// before it draws: see screenshot_png()).
constexpr int kMaxScreenSide = 16384;

class OptionReader {
 public:
  struct Spec {
    std::string name;  // with the leading "--"
    bool takes_value = false;
  };

  // Reads `args` against `specs`. Returns an error text, empty on success.
  std::string read(const std::vector<std::string>& args, const std::vector<Spec>& specs);

  bool has(const std::string& name) const { return values_.count(name) != 0; }
  // The option's value, or nullptr when it was not given.
  const std::string* value(const std::string& name) const;
  const std::vector<std::string>& positional() const { return positional_; }

 private:
  std::map<std::string, std::string> values_;
  std::vector<std::string> positional_;
};

// Each parser returns an error text naming `option` ("--seed needs ..."), empty on success.

// A non-negative integer of at most 64 bits, digits only.
std::string parse_u64(const std::string& option, const std::string& text, uint64_t& out);
// An integer from 0 to `max`, digits only.
std::string parse_count(const std::string& option, const std::string& text, long long max,
                        long long& out);
// A finite number of seconds, above 0 and at most `max`.
std::string parse_seconds(const std::string& option, const std::string& text, double max,
                          double& out);
// A number from 0 to 1 (digits with at most one point).
std::string parse_fraction(const std::string& option, const std::string& text, double& out);
// "WIDTHxHEIGHT": two integers from 1 to kMaxScreenSide.
std::string parse_size(const std::string& option, const std::string& text, int& w, int& h);

}  // namespace tf::app
