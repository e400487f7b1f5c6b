// The output's master gain: it keeps the loudest sum the sounding voices could reach in the
// next moments under kCeiling, before any of it is heard. The sum is bounded from what is
// known ahead (each clip's peak envelope around its voice's playing position, times the
// voice's gain), so a new loud voice lowers the gain in the same call that starts it and no
// sample ever reaches full scale, while the music is not pulled down for the whole tail of a
// sound whose attack is over; the gain climbs back over kRelease once the crowd has thinned.
// Used by the game's sound (as OpenAL's listener gain, natively and in the browser) and by
// the offline mixdown alike. Time is seconds, any origin.
#pragma once

#include <vector>

#include "AudioClip.h"

namespace tf::audio {

// A clip's largest absolute sample per block of kBlock seconds (all channels), 0..1.
struct PeakEnvelope {
  static constexpr double kBlock = 0.01;  // seconds
  std::vector<float> blocks;

  static PeakEnvelope of(const PcmClip& c);
  // The largest sample between `from` and `to` seconds into the clip; a looped clip wraps,
  // other clips are silent outside their length.
  float max_between(double from, double to, bool loop) const;
  float peak() const;
};

class OutputLimiter {
 public:
  static constexpr float kCeiling = 0.891f;  // -1 dBFS
  static constexpr float kRelease = 0.25f;   // seconds from no gain back to full gain
  // How far around a voice's position its envelope is read: back for the position's
  // uncertainty, ahead up to the next update (a frame) with a margin.
  static constexpr double kBehind = 0.02, kAhead = 0.05;  // seconds
  // The largest share of a mono voice in one channel of the stereo output (a centred voice
  // under equal-power panning; OpenAL Soft's own share is smaller).
  static constexpr float kChannelShare = 0.7072f;

  // A voice's part of the sum: its envelope around `position` seconds into its clip.
  static float voice_peak(const PeakEnvelope& e, double position, float gain, bool loop) {
    return gain * e.max_between(position - kBehind, position + kAhead, loop);
  }
  // The master gain at `now` for voices whose parts sum to `peak_sum`. At once as low as the
  // sum needs; never up faster than the release allows.
  float gain(float peak_sum, double now);
  float current() const { return gain_; }

 private:
  float gain_ = 1;
  double last_ = 0;
  bool started_ = false;
};

}  // namespace tf::audio
