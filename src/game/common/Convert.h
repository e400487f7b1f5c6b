// Number conversions the game's rules use.
#pragma once

#include <cmath>
#include <cstdint>

namespace tf {

// Truncates toward zero into a 32-bit integer. Values beyond the range give its nearest end;
// not-a-number gives 0.
inline int32_t trunc_to_int32(float v) {
  if (std::isnan(v)) return 0;
  if (v >= 2147483648.0f) return INT32_MAX;
  if (v <= -2147483648.0f) return INT32_MIN;
  return static_cast<int32_t>(v);
}

}  // namespace tf
