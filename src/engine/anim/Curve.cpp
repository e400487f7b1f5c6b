/*
 * Evaluates keyframe curves by cubic Hermite interpolation. The constructor sorts the keys by
 * time, which evaluate() relies on for its end checks and binary search.
 */
#include "engine/anim/Curve.h"

#include <algorithm>
#include <cmath>

namespace tf {

// The stable sort keeps keys of equal time in their given order.
Curve::Curve(std::vector<Keyframe> keys) : keys_(std::move(keys)) {
  std::stable_sort(keys_.begin(), keys_.end(),
                   [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
}

Curve Curve::linear(float t0, float v0, float t1, float v1) {
  // Equal times would divide by zero; the slope is then 0.
  float slope = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0;
  return Curve({{t0, v0, slope, slope}, {t1, v1, slope, slope}});
}

Curve Curve::constant(float v) { return Curve({{0, v, 0, 0}, {1, v, 0, 0}}); }

float Curve::evaluate(float t) const {
  if (keys_.empty()) return 0;
  // NaN is caught here because the search below would return end() for it.
  if (std::isnan(t) || t <= keys_.front().time) return keys_.front().value;
  if (t >= keys_.back().time) return keys_.back().value;
  auto it = std::upper_bound(keys_.begin(), keys_.end(), t,
                             [](float x, const Keyframe& k) { return x < k.time; });
  const Keyframe& b = *it;
  const Keyframe& a = *(it - 1);
  float dt = b.time - a.time;
  if (dt <= 0) return b.value;
  // An infinite tangent would spoil the sum below, so the segment holds its first value.
  if (std::isinf(a.out_tangent) || std::isinf(b.in_tangent)) return a.value;  // stepped
  float s = (t - a.time) / dt;
  float s2 = s * s, s3 = s2 * s;
  float h00 = 2 * s3 - 3 * s2 + 1;
  float h10 = s3 - 2 * s2 + s;
  float h01 = -2 * s3 + 3 * s2;
  float h11 = s3 - s2;
  // Tangents are per unit of time, hence the factor dt. From (0, 0) to (2, 10) with slopes of 5, t
  // = 1 gives 1.25 + 5 - 1.25 = 5.
  return h00 * a.value + h10 * dt * a.out_tangent + h01 * b.value + h11 * dt * b.in_tangent;
}

bool Curve::operator==(const Curve& o) const {
  if (keys_.size() != o.keys_.size()) return false;
  for (std::size_t i = 0; i < keys_.size(); ++i) {
    const Keyframe &a = keys_[i], &b = o.keys_[i];
    if (a.time != b.time || a.value != b.value || a.in_tangent != b.in_tangent ||
        a.out_tangent != b.out_tangent)
      return false;
  }
  return true;
}

}  // namespace tf
