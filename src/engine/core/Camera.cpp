#include "engine/core/Camera.h"

#include <cmath>

#include "engine/core/Object.h"

namespace tf {

namespace {
// Direction in camera space through normalised device point (nx, ny) in -1..1, for z = 1.
Vec3 view_dir(const Camera& c, float nx, float ny, float w, float h) {
  float t = std::tan(c.field_of_view * 0.5f * kDegToRad);
  float aspect = h > 0 ? w / h : 1;
  // The camera looks along +z with +y up; +x on screen is the camera's -x in a right-handed
  // frame looking along +z, so screen right maps to -x.
  return {-nx * t * aspect, ny * t, 1};
}
}  // namespace

Ray Camera::screen_point_to_ray(Vec2 p, float w, float h) const {
  float nx = w > 0 ? p.x / w * 2 - 1 : 0;
  float ny = h > 0 ? p.y / h * 2 - 1 : 0;
  Vec3 d = view_dir(*this, nx, ny, w, h);
  Quat r = object().rotation();
  Vec3 origin = object().position() + r.rotate(d * near_plane);
  return {origin, normalize(r.rotate(d))};
}

Vec3 Camera::screen_to_world(Vec2 p, float depth, float w, float h) const {
  float nx = w > 0 ? p.x / w * 2 - 1 : 0;
  float ny = h > 0 ? p.y / h * 2 - 1 : 0;
  Vec3 d = view_dir(*this, nx, ny, w, h);
  return object().position() + object().rotation().rotate(d * depth);
}

Vec3 Camera::world_to_screen(const Vec3& q, float w, float h) const {
  Vec3 v = object().rotation().inverse().rotate(q - object().position());
  float t = std::tan(field_of_view * 0.5f * kDegToRad);
  float aspect = h > 0 ? w / h : 1;
  if (std::fabs(v.z) < 1e-12f) return {w * 0.5f, h * 0.5f, v.z};
  float nx = -v.x / (v.z * t * aspect);
  float ny = v.y / (v.z * t);
  return {(nx + 1) * 0.5f * w, (ny + 1) * 0.5f * h, v.z};
}

}  // namespace tf
