// Camera rays through screen points: the camera looks along its +z with +y up; screen points
// are pixels from the bottom left, and screen right is the camera's -x (right-handed).
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Camera.h"
#include "engine/core/World.h"

namespace tf::physics_test {
namespace {

constexpr float kW = 540, kH = 960;

struct CameraRig {
  World w;
  Object& obj = w.create_object("Cam");
  Camera& cam = obj.add<Camera>();
};

float angle_deg(const Vec3& a, const Vec3& b) {
  return std::acos(std::clamp(dot(normalize(a), normalize(b)), -1.0f, 1.0f)) * kRadToDeg;
}

TEST(CameraRay, CentreOfTheScreenLooksForwardFromTheNearPlane) {
  for (Vec3 euler : {Vec3{0, 0, 0}, Vec3{0, 90, 0}, Vec3{-30, 45, 10}, Vec3{80, -120, 170}}) {
    SCOPED_TRACE(testing::Message() << euler.x << "," << euler.y << "," << euler.z);
    CameraRig r;
    r.obj.set_position({3, -2, 7});
    r.obj.set_rotation(Quat::euler(euler));
    r.cam.near_plane = 0.5f;
    Ray ray = r.cam.screen_point_to_ray({kW / 2, kH / 2}, kW, kH);
    Vec3 fwd = r.obj.rotation().forward();
    EXPECT_NEAR(distance(ray.direction, fwd), 0, 1e-5f);
    EXPECT_NEAR(distance(ray.origin, r.obj.position() + fwd * 0.5f), 0, 1e-5f);
  }
}

TEST(CameraRay, ScreenAxesAndFieldOfView) {
  CameraRig r;
  r.cam.field_of_view = 60;
  auto dir = [&](float x, float y) { return r.cam.screen_point_to_ray({x, y}, kW, kH).direction; };
  // Right of the screen is the camera's -x, top is +y.
  EXPECT_LT(dir(kW, kH / 2).x, 0);
  EXPECT_GT(dir(0, kH / 2).x, 0);
  EXPECT_GT(dir(kW / 2, kH).y, 0);
  EXPECT_LT(dir(kW / 2, 0).y, 0);
  // The vertical field of view spans the screen's height; the horizontal follows the aspect.
  EXPECT_NEAR(angle_deg(dir(kW / 2, kH), {0, 0, 1}), 30, 1e-3f);
  float half_h = std::atan(std::tan(30 * kDegToRad) * kW / kH) * kRadToDeg;
  EXPECT_NEAR(angle_deg(dir(kW, kH / 2), {0, 0, 1}), half_h, 1e-3f);
  // Every ray is unit length and starts on the near plane.
  for (Vec2 p : {Vec2{0, 0}, Vec2{kW, kH}, Vec2{100, 700}}) {
    Ray ray = r.cam.screen_point_to_ray(p, kW, kH);
    EXPECT_NEAR(length(ray.direction), 1, 1e-6f);
    EXPECT_NEAR(ray.origin.z, r.cam.near_plane, 1e-6f);
  }
}

TEST(CameraRay, ScreenAndWorldPointsRoundTrip) {
  CameraRig r;
  r.obj.set_position({-4, 10, 2});
  r.obj.set_rotation(Quat::euler({25, -140, 5}));
  r.cam.field_of_view = 45;
  for (Vec2 p : {Vec2{0, 0}, Vec2{270, 480}, Vec2{540, 13}, Vec2{77, 901}})
    for (float depth : {0.3f, 5.0f, 250.0f}) {
      SCOPED_TRACE(testing::Message() << p.x << "," << p.y << " at " << depth);
      Vec3 q = r.cam.screen_to_world(p, depth, kW, kH);
      Vec3 s = r.cam.world_to_screen(q, kW, kH);
      float tol = 1e-4f * std::max(1.0f, depth);
      EXPECT_NEAR(s.x, p.x, 1e-2f);
      EXPECT_NEAR(s.y, p.y, 1e-2f);
      EXPECT_NEAR(s.z, depth, tol);
      // The ray through the same point passes through it.
      Ray ray = r.cam.screen_point_to_ray(p, kW, kH);
      Vec3 to_q = q - ray.origin;
      EXPECT_NEAR(length(cross(to_q, ray.direction)), 0, tol);
      EXPECT_GT(dot(to_q, ray.direction), -tol);
    }
  // Behind the camera the depth is negative.
  Vec3 behind = r.obj.position() - r.obj.rotation().forward() * 3;
  EXPECT_NEAR(r.cam.world_to_screen(behind, kW, kH).z, -3, 1e-4f);
}

}  // namespace
}  // namespace tf::physics_test
