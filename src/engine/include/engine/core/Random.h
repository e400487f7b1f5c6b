// The world's seeded random source (PCG32). The same seed gives the same sequence on every
// platform and standard library.
#pragma once

#include <cstdint>

namespace tf {

class Random {
 public:
  explicit Random(uint64_t seed = 1) { reseed(seed); }
  void reseed(uint64_t seed) {
    state_ = 0;
    next_u32();
    state_ += seed;
    next_u32();
  }
  uint32_t next_u32() {
    uint64_t old = state_;
    state_ = old * 6364136223846793005ULL + 1442695040888963407ULL;
    uint32_t xorshifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
    uint32_t rot = static_cast<uint32_t>(old >> 59u);
    return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
  }
  // Uniform integer in [lo, hi); lo when the range is empty.
  int range(int lo, int hi) {
    if (hi <= lo) return lo;
    uint32_t span = static_cast<uint32_t>(static_cast<int64_t>(hi) - lo);
    uint32_t limit = UINT32_MAX - UINT32_MAX % span;
    uint32_t r;
    do r = next_u32();
    while (r >= limit);
    return static_cast<int>(static_cast<int64_t>(lo) + (r % span));
  }
  // Uniform float in [0, 1).
  float value() { return static_cast<float>(next_u32() >> 8) * (1.0f / 16777216.0f); }

 private:
  uint64_t state_ = 0;
};

}  // namespace tf
