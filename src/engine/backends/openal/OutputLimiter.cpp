/*
 * Condenses a clip into block peaks, answers window queries from those blocks instead of samples,
 * and turns a summed peak into a gain. The gain step remembers its last result and time, so each
 * call builds on the one before.
 */
#include "OutputLimiter.h"

#include <algorithm>
#include <cmath>

#include "Mixdown.h"

namespace tf::audio {

PeakEnvelope PeakEnvelope::of(const PcmClip& c) {
  PeakEnvelope e;
  if (c.sample_rate <= 0) return e;
  const auto per_block =
      std::max<std::size_t>(1, static_cast<std::size_t>(std::lround(kBlock * c.sample_rate)));
  const std::size_t n = c.frames();
  // Rounds up so a partial last block counts: 1000 frames at 441 per block give 3.
  e.blocks.assign((n + per_block - 1) / per_block, 0.0f);
  for (std::size_t f = 0; f < n; ++f)
    for (int ch = 0; ch < c.channels; ++ch)
      e.blocks[f / per_block] = std::max(e.blocks[f / per_block], std::fabs(clip_sample(c, f, ch)));
  return e;
}

float PeakEnvelope::max_between(double from, double to, bool loop) const {
  const auto count = static_cast<long long>(blocks.size());
  if (count == 0 || to < from) return 0;
  long long a = static_cast<long long>(std::floor(from / kBlock));
  long long b = static_cast<long long>(std::floor(to / kBlock));
  // A window spanning the whole loop needs no wrapping, and the walk below stays under one lap.
  if (loop && b - a + 1 >= count) return peak();
  float m = 0;
  for (long long i = a; i <= b; ++i) {
    long long k = i;
    if (loop) {
      k %= count;
      // C++ remainders keep the sign: block -2 of 100 becomes 98.
      if (k < 0) k += count;
    } else if (k < 0 || k >= count) {
      continue;
    }
    m = std::max(m, blocks[static_cast<std::size_t>(k)]);
  }
  return m;
}

float PeakEnvelope::peak() const {
  float m = 0;
  for (float b : blocks) m = std::max(m, b);
  return m;
}

float OutputLimiter::gain(float peak_sum, double now) {
  const float loudest = peak_sum * kChannelShare;
  // A sum of 2 gives 1.414 per channel, hence a gain of 0.63.
  const float need = loudest > kCeiling ? kCeiling / loudest : 1.0f;
  // A clock that steps back counts as no time passed.
  const double since = started_ ? std::max(0.0, now - last_) : 0.0;
  started_ = true;
  last_ = now;
  const float back = gain_ + static_cast<float>(since / kRelease);
  gain_ = std::min({need, back, 1.0f});
  return gain_;
}

}  // namespace tf::audio
