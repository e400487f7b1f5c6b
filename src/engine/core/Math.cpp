#include "engine/core/Math.h"

#include <algorithm>

namespace tf {

Quat Quat::axis_angle(const Vec3& axis, float degrees) {
  Vec3 n = normalize(axis);
  float half = degrees * kDegToRad * 0.5f;
  float s = std::sin(half);
  return {std::cos(half), n.x * s, n.y * s, n.z * s};
}

Quat Quat::euler(const Vec3& d) {
  return axis_angle({0, 1, 0}, d.y) * axis_angle({1, 0, 0}, d.x) * axis_angle({0, 0, 1}, d.z);
}

Quat Quat::normalized() const {
  float l = std::sqrt(w * w + x * x + y * y + z * z);
  if (l < 1e-20f) return {};
  return {w / l, x / l, y / l, z / l};
}

Vec3 Quat::to_euler() const {
  // Inverse of euler(): R = Ry * Rx * Rz.
  float sinx = 2.0f * (w * x - y * z);
  sinx = std::clamp(sinx, -1.0f, 1.0f);
  float ax = std::asin(sinx);
  float ay, az;
  if (std::fabs(sinx) < 0.99999f) {
    ay = std::atan2(2.0f * (x * z + w * y), 1.0f - 2.0f * (x * x + y * y));
    az = std::atan2(2.0f * (x * y + w * z), 1.0f - 2.0f * (x * x + z * z));
  } else {
    ay = std::atan2(-2.0f * (x * z - w * y), 1.0f - 2.0f * (y * y + z * z));
    az = 0;
  }
  return {ax * kRadToDeg, ay * kRadToDeg, az * kRadToDeg};
}

Quat Quat::look_rotation(const Vec3& forward, const Vec3& up_hint) {
  Vec3 f = normalize(forward);
  if (length(f) < 1e-6f) return {};
  Vec3 r = cross(up_hint, f);
  if (length(r) < 1e-6f) r = cross(Vec3{0, 0, 1}, f);  // forward parallel to up
  if (length(r) < 1e-6f) r = Vec3{1, 0, 0};
  r = normalize(r);
  Vec3 u = cross(f, r);
  // Columns r, u, f form the rotation matrix.
  float m00 = r.x, m01 = u.x, m02 = f.x;
  float m10 = r.y, m11 = u.y, m12 = f.y;
  float m20 = r.z, m21 = u.z, m22 = f.z;
  float trace = m00 + m11 + m22;
  Quat q;
  if (trace > 0) {
    float s = std::sqrt(trace + 1.0f) * 2.0f;
    q = {0.25f * s, (m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s};
  } else if (m00 > m11 && m00 > m22) {
    float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
    q = {(m21 - m12) / s, 0.25f * s, (m01 + m10) / s, (m02 + m20) / s};
  } else if (m11 > m22) {
    float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
    q = {(m02 - m20) / s, (m01 + m10) / s, 0.25f * s, (m12 + m21) / s};
  } else {
    float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
    q = {(m10 - m01) / s, (m02 + m20) / s, (m12 + m21) / s, 0.25f * s};
  }
  return q.normalized();
}

float angle_between(const Quat& a, const Quat& b) {
  // The half angle from the relative rotation's vector and scalar parts: unlike acos of the dot
  // product it stays exact for small angles (acos resolves nothing below about 0.04 degrees).
  Quat r = a.inverse() * b;
  float s = std::sqrt(r.x * r.x + r.y * r.y + r.z * r.z);
  return 2.0f * std::atan2(s, std::fabs(r.w)) * kRadToDeg;
}

}  // namespace tf
