// The designer's curve: keyframes with tangents, evaluated as a cubic Hermite spline between
// neighbouring keys (tangents are slopes, value per unit of t). Outside its keys the curve is
// clamped to the first or last key's value. An empty curve is 0 everywhere.
#pragma once

#include <vector>

namespace tf {

struct Keyframe {
  float time = 0;
  float value = 0;
  float in_tangent = 0;   // slope arriving at the key
  float out_tangent = 0;  // slope leaving the key
};

class Curve {
 public:
  Curve() = default;
  explicit Curve(std::vector<Keyframe> keys);  // sorted by time on construction
  // A straight line from (t0, v0) to (t1, v1).
  static Curve linear(float t0, float v0, float t1, float v1);
  static Curve constant(float v);

  float evaluate(float t) const;
  const std::vector<Keyframe>& keys() const { return keys_; }
  bool operator==(const Curve& o) const;

 private:
  std::vector<Keyframe> keys_;
};

}  // namespace tf
