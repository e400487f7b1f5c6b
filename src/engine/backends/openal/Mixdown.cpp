/*
 * Mixes clips in two stages: play() asks the gate and queues a voice, then render() adds up the
 * queued voices and optionally limits the sum. Rendering changes no state, so one set of voices
 * can be rendered repeatedly. The gate remembers accepted plays, so one-shots should be queued in
 * order of start time.
 */
#include "Mixdown.h"

#include <algorithm>
#include <cmath>

namespace tf::audio {

float clip_sample(const PcmClip& c, std::size_t frame, int ch) {
  const int channel = c.channels == 2 ? ch : 0;
  const std::size_t i =
      frame * static_cast<std::size_t>(c.channels) + static_cast<std::size_t>(channel);
  // Unsigned bytes rest at 128: 0 gives -1, 128 gives 0.
  if (c.bits == 8) return (static_cast<float>(c.data[i]) - 128.0f) / 128.0f;
  const auto lo = static_cast<uint16_t>(c.data[2 * i]);
  const auto hi = static_cast<uint16_t>(c.data[2 * i + 1]);
  return static_cast<float>(static_cast<int16_t>(static_cast<uint16_t>(lo | (hi << 8)))) / 32768.0f;
}

bool Mixdown::play(const PcmClip& clip, float gain, double start, uint64_t source,
                   const std::string& name, bool loop) {
  // Rules out a division by zero here and a modulo by zero when render() wraps a loop.
  if (clip.sample_rate <= 0 || clip.frames() == 0) return false;
  const double length = static_cast<double>(clip.frames()) / clip.sample_rate;
  if (!loop && !gate_.admit(source, name, length, start)) return false;
  voices_.push_back({&clip, gain, start, loop});
  return true;
}

std::vector<float> Mixdown::render(double seconds, bool limit) const {
  const std::size_t frames = static_cast<std::size_t>(std::max(0.0, seconds) * rate_);
  std::vector<float> out(frames * 2, 0.0f);
  for (const Voice& v : voices_) {
    const PcmClip& c = *v.clip;
    const std::size_t n = c.frames();
    // A 22050 Hz clip in a 44100 Hz mix has step 0.5, so each clip frame is used twice.
    const double step = static_cast<double>(c.sample_rate) / rate_;  // nearest-frame resampling
    const auto first = static_cast<std::size_t>(std::max(0.0, v.start) * rate_);
    for (std::size_t f = first; f < frames; ++f) {
      auto src = static_cast<std::size_t>(static_cast<double>(f - first) * step);
      if (src >= n) {
        if (!v.loop) break;
        src %= n;
      }
      out[2 * f] += v.gain * clip_sample(c, src, 0);
      out[2 * f + 1] += v.gain * clip_sample(c, src, 1);
    }
  }
  if (!limit) return out;
  // Peak limiter: the gain drops at once to what keeps a frame under the ceiling and climbs
  // back over kRelease.
  const float back = 1.0f / (kRelease * static_cast<float>(rate_));
  // Both channels share one gain, which keeps the stereo balance. A peak of 1.782 halves the gain
  // at once; at 44100 Hz it then regains 1/11025 per frame, reaching 1 after about 0.125 s.
  float gain = 1;
  for (std::size_t f = 0; f < frames; ++f) {
    const float peak = std::max(std::fabs(out[2 * f]), std::fabs(out[2 * f + 1]));
    const float need = peak > kCeiling ? kCeiling / peak : 1.0f;
    gain = std::min(need, std::min(1.0f, gain + back));
    // The clamp only takes the rounding of the division.
    out[2 * f] = std::clamp(out[2 * f] * gain, -kCeiling, kCeiling);
    out[2 * f + 1] = std::clamp(out[2 * f + 1] * gain, -kCeiling, kCeiling);
  }
  return out;
}

float peak_of(const std::vector<float>& s) {
  float p = 0;
  for (float x : s) p = std::max(p, std::fabs(x));
  return p;
}

float rms_of(const std::vector<float>& s) {
  if (s.empty()) return 0;
  double sum = 0;
  for (float x : s) sum += static_cast<double>(x) * x;
  return static_cast<float>(std::sqrt(sum / static_cast<double>(s.size())));
}

// The floor keeps silence finite, at -180 dB.
float to_db(float linear) { return 20.0f * std::log10(std::max(linear, 1e-9f)); }

}  // namespace tf::audio
