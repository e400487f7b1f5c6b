// Which requested sound plays: a sound that one source asks for again within kRetrigger
// seconds of its last accepted play of the same clip is dropped (a ball rattling along a wall
// clacks once), at most kClipVoices plays of one clip sound at the same time (a burst of
// breaks stays a burst, not a wall of noise), and at most kClipRate plays of one clip start in
// any kRateWindow seconds, whatever their sources (a dozen balls clacking are a few clacks a
// second, not a rattle over the music). Time is seconds, any origin.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <utility>

namespace tf::audio {

class OneShotGate {
 public:
  static constexpr double kRetrigger = 0.12;  // seconds
  static constexpr int kClipVoices = 4;
  static constexpr int kClipRate = 4;
  static constexpr double kRateWindow = 1.0;  // seconds

  // Whether `source` (any stable id) may start `clip`, `length` seconds long, at `now`;
  // an accepted play is remembered.
  bool admit(uint64_t source, const std::string& clip, double length, double now);

 private:
  std::map<std::pair<uint64_t, std::string>, double> last_;  // accepted start per source+clip
  std::map<std::string, std::deque<double>> ends_;           // end times of sounding plays
  std::map<std::string, std::deque<double>> starts_;  // accepted starts within the rate window
};

}  // namespace tf::audio
