// Which requested sound plays: a sound that one source asks for again within kRetrigger
// seconds of its last accepted play of the same clip is dropped (a ball rattling along a wall
// clacks once), and at most kClipVoices plays of one clip sound at the same time (a burst of
// breaks stays a burst, not a wall of noise). Time is seconds of real time, any origin.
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

  // Whether `source` (any stable id) may start `clip`, `length` seconds long, at `now`;
  // an accepted play is remembered.
  bool admit(uint64_t source, const std::string& clip, double length, double now);

 private:
  std::map<std::pair<uint64_t, std::string>, double> last_;  // accepted start per source+clip
  std::map<std::string, std::deque<double>> ends_;           // end times of sounding plays
};

}  // namespace tf::audio
