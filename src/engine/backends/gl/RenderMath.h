// Column-major 4x4 matrices for the renderer (the layout glUniformMatrix4fv takes unchanged).
#pragma once

#include <array>
#include <cmath>

#include "engine/core/Math.h"

namespace tf::render {

struct Mat4 {
  std::array<float, 16> m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  float& at(int row, int col) { return m[col * 4 + row]; }
  float at(int row, int col) const { return m[col * 4 + row]; }
  const float* data() const { return m.data(); }
};

inline Mat4 operator*(const Mat4& a, const Mat4& b) {
  Mat4 r;
  for (int c = 0; c < 4; ++c)
    for (int row = 0; row < 4; ++row) {
      float s = 0;
      for (int k = 0; k < 4; ++k) s += a.at(row, k) * b.at(k, c);
      r.at(row, c) = s;
    }
  return r;
}

struct Vec4 {
  float x = 0, y = 0, z = 0, w = 0;
};

inline Vec4 operator*(const Mat4& a, const Vec4& v) {
  return {a.at(0, 0) * v.x + a.at(0, 1) * v.y + a.at(0, 2) * v.z + a.at(0, 3) * v.w,
          a.at(1, 0) * v.x + a.at(1, 1) * v.y + a.at(1, 2) * v.z + a.at(1, 3) * v.w,
          a.at(2, 0) * v.x + a.at(2, 1) * v.y + a.at(2, 2) * v.z + a.at(2, 3) * v.w,
          a.at(3, 0) * v.x + a.at(3, 1) * v.y + a.at(3, 2) * v.z + a.at(3, 3) * v.w};
}

// World pose of an object as the engine composes it: translation, rotation, lossy scale.
struct Pose {
  Vec3 position;
  Quat rotation;
  Vec3 scale{1, 1, 1};
  bool operator==(const Pose& o) const {
    return position == o.position && rotation == o.rotation && scale == o.scale;
  }
  bool operator!=(const Pose& o) const { return !(*this == o); }
};

// T * R * S.
inline Mat4 model_matrix(const Pose& p) {
  Vec3 x = p.rotation.rotate({p.scale.x, 0, 0});
  Vec3 y = p.rotation.rotate({0, p.scale.y, 0});
  Vec3 z = p.rotation.rotate({0, 0, p.scale.z});
  Mat4 r;
  r.m = {x.x, x.y, x.z, 0, y.x,          y.y,          y.z,          0,
         z.x, z.y, z.z, 0, p.position.x, p.position.y, p.position.z, 1};
  return r;
}

// World -> GL eye space for a camera at `pos` with rotation `rot` looking along its +z with
// +y up. Eye space looks along -z with +x to the right of the picture; the camera's +x is the
// picture's left, so eye = (-v.x, v.y, -v.z) with v the point in camera space.
inline Mat4 view_matrix(const Vec3& pos, const Quat& rot) {
  Quat inv = rot.inverse();
  Vec3 cx = inv.rotate({1, 0, 0}), cy = inv.rotate({0, 1, 0}), cz = inv.rotate({0, 0, 1});
  // Columns of R^-1 are cx, cy, cz; rows of the eye transform are -row0, row1, -row2.
  Mat4 r;
  Vec3 row0{cx.x, cy.x, cz.x}, row1{cx.y, cy.y, cz.y}, row2{cx.z, cy.z, cz.z};
  row0 = -row0;
  row2 = -row2;
  const Vec3 rows[3] = {row0, row1, row2};
  for (int i = 0; i < 3; ++i) {
    r.at(i, 0) = rows[i].x;
    r.at(i, 1) = rows[i].y;
    r.at(i, 2) = rows[i].z;
    r.at(i, 3) = -dot(rows[i], pos);
  }
  return r;
}

// Symmetric perspective; vertical field of view in degrees, aspect = width / height.
inline Mat4 perspective(float fov_deg, float aspect, float near_plane, float far_plane) {
  float f = 1.0f / std::tan(fov_deg * 0.5f * kDegToRad);
  Mat4 r;
  r.m.fill(0);
  r.at(0, 0) = f / aspect;
  r.at(1, 1) = f;
  r.at(2, 2) = (far_plane + near_plane) / (near_plane - far_plane);
  r.at(2, 3) = 2 * far_plane * near_plane / (near_plane - far_plane);
  r.at(3, 2) = -1;
  return r;
}

// Pixel-space projection: x in 0..w, y in 0..h (origin bottom left).
inline Mat4 ortho_pixels(float w, float h) {
  Mat4 r;
  r.at(0, 0) = 2 / w;
  r.at(1, 1) = 2 / h;
  r.at(2, 2) = -1;
  r.at(0, 3) = -1;
  r.at(1, 3) = -1;
  return r;
}

inline Quat slerp(const Quat& a, Quat b, float t) {
  float d = a.w * b.w + a.x * b.x + a.y * b.y + a.z * b.z;
  if (d < 0) {
    d = -d;
    b = {-b.w, -b.x, -b.y, -b.z};
  }
  float wa, wb;
  if (d > 0.9995f) {
    wa = 1 - t;
    wb = t;
  } else {
    float th = std::acos(d), s = std::sin(th);
    wa = std::sin((1 - t) * th) / s;
    wb = std::sin(t * th) / s;
  }
  return Quat{wa * a.w + wb * b.w, wa * a.x + wb * b.x, wa * a.y + wb * b.y, wa * a.z + wb * b.z}
      .normalized();
}

inline Vec3 lerp(const Vec3& a, const Vec3& b, float t) { return a + (b - a) * t; }

inline Pose interpolate(const Pose& a, const Pose& b, float t) {
  return {lerp(a.position, b.position, t), slerp(a.rotation, b.rotation, t),
          lerp(a.scale, b.scale, t)};
}

}  // namespace tf::render
