// Offline mix of decoded clips into a stereo float buffer, through the same gate and output
// limiter as the game's sound: what a run or a burst of events sounds like, without a sound
// device. Samples are -1..1 (0 dBFS = 1). A mono clip reaches each channel at kVoiceShare, as a
// centred voice does in OpenAL Soft's stereo output, so levels read as the game's output does.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "AudioClip.h"
#include "OneShotGate.h"
#include "OutputLimiter.h"

namespace tf::audio {

class Mixdown {
 public:
  static constexpr float kCeiling = OutputLimiter::kCeiling;
  static constexpr float kVoiceShare = 0.596f;  // -4.5 dB per channel, measured
  static constexpr double kControl = 1.0 / 60;  // seconds between the limiter's updates (a frame)

  // A voice's gain over time: (seconds from the mix's start, gain) steps, sorted by time; the
  // gain before the first step is the play's own.
  using Envelope = std::vector<std::pair<double, float>>;

  explicit Mixdown(int sample_rate = 44100) : rate_(sample_rate) {}

  // Plays `clip` (not owned; outlives the mixdown) at `gain` from `start` seconds on behalf of
  // `source`; looped clips repeat until the end of the mix (or `stop`, seconds) and bypass the
  // gate. Returns whether the gate let it through.
  bool play(const PcmClip& clip, float gain, double start, uint64_t source, const std::string& name,
            bool loop = false, Envelope envelope = {}, double stop = -1);
  // Mixes `seconds` from time 0: interleaved left/right frames. With `limit` off the raw sum,
  // else through the output limiter.
  std::vector<float> render(double seconds, bool limit = true) const;

 private:
  struct Voice {
    const PcmClip* clip;
    float gain;
    double start;
    double end;  // seconds; a loop without a stop runs on
    PeakEnvelope peaks;
    bool loop;
    Envelope envelope;
    float gain_at(double t) const;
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
