/*
 * Mixes clips into stereo float samples without a sound device. play() passes one-shots through
 * the gate and stores a voice with its times, peaks and envelope; render() then works out a master
 * gain for each output frame and adds the voices up under it. Rendering leaves the stored voices
 * unchanged and uses a fresh limiter, so it can be repeated with other settings. The small
 * functions at the end measure a finished mix.
 */
#include "Mixdown.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tf::audio {

// 8-bit samples are unsigned around 128, so 0 gives -1 and 128 gives 0. 16-bit samples are joined
// from two bytes, low first: 00 80 (hex) is -32768, which gives -1. The caller keeps `frame` below
// the clip's frame count.
float clip_sample(const PcmClip& c, std::size_t frame, int ch) {
  const int channel = c.channels == 2 ? ch : 0;
  const std::size_t i =
      frame * static_cast<std::size_t>(c.channels) + static_cast<std::size_t>(channel);
  if (c.bits == 8) return (static_cast<float>(c.data[i]) - 128.0f) / 128.0f;
  const auto lo = static_cast<uint16_t>(c.data[2 * i]);
  const auto hi = static_cast<uint16_t>(c.data[2 * i + 1]);
  return static_cast<float>(static_cast<int16_t>(static_cast<uint16_t>(lo | (hi << 8)))) / 32768.0f;
}

// The last step at or before `t` wins, which relies on the envelope being sorted: with steps (1,
// 0.5) and (2, 0), t = 1.5 gives 0.5.
float Mixdown::Voice::gain_at(double t) const {
  float g = gain;
  for (const auto& [at, value] : envelope) {
    if (at > t) break;
    g = value;
  }
  return g;
}

bool Mixdown::play(const PcmClip& clip, float gain, double start, uint64_t source,
                   const std::string& name, bool loop, Envelope envelope, double stop) {
  if (clip.sample_rate <= 0 || clip.frames() == 0) return false;
  const double length = static_cast<double>(clip.frames()) / clip.sample_rate;
  // The gate sees plays in the order of the calls, and with the clip's full length even if `stop`
  // cuts it short.
  if (!loop && !gate_.admit(source, name, length, start)) return false;
  double end = loop ? std::numeric_limits<double>::infinity() : start + length;
  // A negative `stop` means none.
  if (stop >= 0) end = std::min(end, stop);
  voices_.push_back({&clip, gain, start, end, PeakEnvelope::of(clip), loop, std::move(envelope)});
  return true;
}

std::vector<float> Mixdown::render(double seconds, bool limit) const {
  const std::size_t frames = static_cast<std::size_t>(std::max(0.0, seconds) * rate_);
  // The master gain per frame. The limiter's control points are every frame of the game and
  // every voice's start, where the game's sound sets the gain before the voice is heard.
  std::vector<float> master(frames, 1.0f);
  if (limit) {
    std::vector<double> points;
    for (double t = 0; t < seconds; t += kControl) points.push_back(t);
    for (const Voice& v : voices_) points.push_back(v.start);
    // The limiter is stepped forward in time, so frame ticks and voice starts are merged into one
    // order.
    std::sort(points.begin(), points.end());
    OutputLimiter limiter;
    for (std::size_t i = 0; i < points.size(); ++i) {
      const double t = points[i];
      float sum = 0;
      for (const Voice& v : voices_)
        if (v.start <= t && t < v.end)
          sum += OutputLimiter::voice_peak(v.peaks, t - v.start, v.gain_at(t), v.loop);
      const float g = limiter.gain(sum, t);
      // The gain holds from the first sample at or after this point up to the next point's: 0.5 s
      // at 44100 is sample 22050. Two points at the same time give the earlier one an empty range.
      const auto from = static_cast<std::size_t>(std::ceil(std::max(0.0, t) * rate_));
      const std::size_t to =
          i + 1 < points.size()
              ? std::min(frames, static_cast<std::size_t>(std::ceil(points[i + 1] * rate_)))
              : frames;
      for (std::size_t f = from; f < to; ++f) master[f] = g;
    }
  }
  std::vector<float> out(frames * 2, 0.0f);
  for (const Voice& v : voices_) {
    const PcmClip& c = *v.clip;
    const std::size_t n = c.frames();
    // A 22050 Hz clip in a 44100 Hz mix has a step of 0.5, so each clip frame is used twice.
    const double step = static_cast<double>(c.sample_rate) / rate_;  // nearest-frame resampling
    const auto first = static_cast<std::size_t>(std::ceil(std::max(0.0, v.start) * rate_));
    const std::size_t last =
        std::isinf(v.end) ? frames
                          : std::min(frames, static_cast<std::size_t>(std::ceil(v.end * rate_)));
    const float share = c.channels == 1 ? kVoiceShare : 1.0f;
    std::size_t step_at = 0;  // the envelope's next step
    float gain = v.gain;
    for (std::size_t f = first; f < last; ++f) {
      const double t = static_cast<double>(f) / rate_;
      // Follows the same rule as gain_at, but with a cursor that moves forward, so the envelope is
      // not searched again for each sample.
      while (step_at < v.envelope.size() && v.envelope[step_at].first <= t)
        gain = v.envelope[step_at++].second;
      auto src = static_cast<std::size_t>(static_cast<double>(f - first) * step);
      if (src >= n) {
        // A one-shot ends with its clip; a loop wraps round to the clip's beginning.
        if (!v.loop) break;
        src %= n;
      }
      const float g = master[f] * gain * share;
      out[2 * f] += g * clip_sample(c, src, 0);
      out[2 * f + 1] += g * clip_sample(c, src, 1);
    }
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
  // Summed in double, since a float total would lose small squares in a long mix.
  double sum = 0;
  for (float x : s) sum += static_cast<double>(x) * x;
  return static_cast<float>(std::sqrt(sum / static_cast<double>(s.size())));
}

// The floor turns silence into -180 dB instead of minus infinity; 0.5 gives about -6 dB.
float to_db(float linear) { return 20.0f * std::log10(std::max(linear, 1e-9f)); }

}  // namespace tf::audio
