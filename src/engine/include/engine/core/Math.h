// Small value types shared by the engine and the game: vectors, rotations, colours.
// Conventions: right-handed, y up, the camera looks along +z. Angles at interfaces are degrees.
#pragma once

#include <cmath>

namespace tf {

constexpr float kPi = 3.14159265358979323846f;
constexpr float kDegToRad = kPi / 180.0f;
constexpr float kRadToDeg = 180.0f / kPi;

struct Vec3 {
  float x = 0, y = 0, z = 0;

  constexpr Vec3() = default;
  constexpr Vec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}

  constexpr Vec3 operator+(const Vec3& o) const { return {x + o.x, y + o.y, z + o.z}; }
  constexpr Vec3 operator-(const Vec3& o) const { return {x - o.x, y - o.y, z - o.z}; }
  constexpr Vec3 operator-() const { return {-x, -y, -z}; }
  constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
  constexpr Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
  Vec3& operator+=(const Vec3& o) {
    x += o.x;
    y += o.y;
    z += o.z;
    return *this;
  }
  Vec3& operator-=(const Vec3& o) {
    x -= o.x;
    y -= o.y;
    z -= o.z;
    return *this;
  }
  constexpr bool operator==(const Vec3& o) const { return x == o.x && y == o.y && z == o.z; }
  constexpr bool operator!=(const Vec3& o) const { return !(*this == o); }
};

constexpr Vec3 operator*(float s, const Vec3& v) { return v * s; }
constexpr float dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
constexpr Vec3 cross(const Vec3& a, const Vec3& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
constexpr Vec3 scale(const Vec3& a, const Vec3& b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
inline float length(const Vec3& v) { return std::sqrt(dot(v, v)); }
inline float distance(const Vec3& a, const Vec3& b) { return length(a - b); }
inline Vec3 normalize(const Vec3& v) {
  float l = length(v);
  return l > 1e-20f ? v / l : Vec3{};
}

// Unit quaternion. Composition a * b applies b first, then a.
struct Quat {
  float w = 1, x = 0, y = 0, z = 0;

  constexpr Quat() = default;
  constexpr Quat(float w_, float x_, float y_, float z_) : w(w_), x(x_), y(y_), z(z_) {}

  static Quat axis_angle(const Vec3& axis, float degrees);
  // Euler angles in degrees, applied z first, then x, then y (roll, pitch, yaw).
  static Quat euler(const Vec3& degrees);
  // Rotation whose +z points along `forward` and whose +y leans toward `up`.
  static Quat look_rotation(const Vec3& forward, const Vec3& up = {0, 1, 0});

  // Both are defined here, inline: every world-space transform of an object goes through them.
  Quat operator*(const Quat& o) const {
    return {w * o.w - x * o.x - y * o.y - z * o.z, w * o.x + x * o.w + y * o.z - z * o.y,
            w * o.y - x * o.z + y * o.w + z * o.x, w * o.z + x * o.y - y * o.x + z * o.w};
  }
  Vec3 rotate(const Vec3& v) const {
    Vec3 u{x, y, z};
    Vec3 t = cross(u, v) * 2.0f;
    return v + t * w + cross(u, t);
  }
  Quat inverse() const { return {w, -x, -y, -z}; }
  Quat normalized() const;
  Vec3 to_euler() const;  // degrees, inverse of euler(), each in (-180, 180]
  bool operator==(const Quat& o) const { return w == o.w && x == o.x && y == o.y && z == o.z; }
  bool operator!=(const Quat& o) const { return !(*this == o); }

  Vec3 forward() const { return rotate({0, 0, 1}); }
  Vec3 up() const { return rotate({0, 1, 0}); }
  Vec3 right() const { return rotate({1, 0, 0}); }
};

// Angle between two rotations, degrees in [0, 180].
float angle_between(const Quat& a, const Quat& b);

struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  constexpr bool operator==(const Color& o) const {
    return r == o.r && g == o.g && b == o.b && a == o.a;
  }
  constexpr bool operator!=(const Color& o) const { return !(*this == o); }
};

struct Vec2 {
  float x = 0, y = 0;
  constexpr bool operator==(const Vec2& o) const { return x == o.x && y == o.y; }
};

}  // namespace tf
