// Offline mix of decoded clips into a stereo float buffer, through the same gate and output
// limiter as the game's sound: what a burst of events sounds like, without a sound device.
// Samples are -1..1 (0 dBFS = 1); the limiter holds every output sample at or below kCeiling.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "AudioClip.h"
#include "OneShotGate.h"

namespace tf::audio {

class Mixdown {
 public:
  static constexpr float kCeiling = 0.891f;  // -1 dBFS
  static constexpr float kRelease = 0.25f;   // seconds for the limiter's gain to come back

  explicit Mixdown(int sample_rate = 44100) : rate_(sample_rate) {}

  // Plays `clip` (not owned; outlives the mixdown) at `gain` from `start` seconds on behalf of
  // `source`; looped clips repeat until the end of the mix and bypass the gate. Returns whether
  // the gate let it through.
  bool play(const PcmClip& clip, float gain, double start, uint64_t source, const std::string& name,
            bool loop = false);
  // Mixes `seconds` from time 0: interleaved left/right frames. With `limit` off the raw sum.
  std::vector<float> render(double seconds, bool limit = true) const;

 private:
  struct Voice {
    const PcmClip* clip;
    float gain;
    double start;
    bool loop;
  };
  int rate_;
  OneShotGate gate_;
  std::vector<Voice> voices_;
};

// Sample `i` of channel `ch` (0 left, 1 right; mono clips give both) in -1..1.
float clip_sample(const PcmClip& c, std::size_t frame, int ch);
// Largest absolute sample, and root mean square, of interleaved samples.
float peak_of(const std::vector<float>& s);
float rms_of(const std::vector<float>& s);
float to_db(float linear);

}  // namespace tf::audio
