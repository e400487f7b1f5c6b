// Fast balls: no tunnelling through thin panes, true bounces.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "engine/physics/PhysicsFixtures.h"

namespace tf::physics_test {
namespace {

using Log = std::vector<std::string>;

// The values double as indices into the names array in the test below, so the two must keep the
// same order.
enum class Pane { StaticBox, KinematicBox, QuadMesh };

// Builds a pane facing along z with restitution 1, so a ball's own restitution alone decides the
// rebound. It is 60 units wide because a ball thrown at 70 degrees from 3 units away drifts about
// 8.2 units sideways before it hits.
Object& make_pane(World& w, Pane kind, float z) {
  Object* o = nullptr;
  switch (kind) {
    case Pane::StaticBox:
    case Pane::KinematicBox:
      o = &make_box(w, "Pane", {0, 0, z}, {60, 60, 0.02f});
      o->get<BoxCollider>()->settings.restitution = 1;
      // The kinematic pane shares the static one's collider setup and differs only in having a
      // body.
      if (kind == Pane::KinematicBox) make_body(*o, true);
      break;
    case Pane::QuadMesh: {
      o = &w.create_object("Pane");
      o->set_position({0, 0, z});
      // The quad gets its size from the object's scale, where the box takes it as a shape size.
      o->set_local_scale({60, 60, 1});
      auto& m = o->add<MeshCollider>();
      m.shape.mesh = "quad";
      m.settings.restitution = 1;
      break;
    }
  }
  return *o;
}

// At 100 units per second and at about one radius per substep (where a ball may be stopped
// by the substeps' own contacts or by its sweep), from any phase of the steps.
TEST(Continuous, BallsNeverPassA2cmPaneAndBounceBack) {
  const char* names[] = {"static box", "kinematic box", "quad mesh"};
  // Radius divided by this time is the speed that covers one radius per substep; the factors 0.85
  // and 1.5 below land on either side of it.
  const float substep = 0.02f / static_cast<float>(PhysicsSettings{}.substeps);
  for (Broadphase broadphase : {Broadphase::Dbvt, Broadphase::AxisSweep})
    for (Pane pane : {Pane::StaticBox, Pane::KinematicBox, Pane::QuadMesh})
      for (float radius : {0.05f, 0.1f, 0.25f})
        for (float speed : {100.0f, 0.85f * radius / substep, 1.5f * radius / substep})
          for (float angle : {0.0f, 35.0f, 70.0f})
            for (float start : {0.0f, 0.37f, 0.81f, 1.23f}) {
              SCOPED_TRACE(testing::Message()
                           << names[static_cast<int>(pane)] << ", radius " << radius << ", speed "
                           << speed << ", angle " << angle << ", start " << start << ", broadphase "
                           << (broadphase == Broadphase::Dbvt ? "dbvt" : "axis sweep"));
              World w;
              w.set_gravity({});
              PhysicsSettings settings;
              settings.broadphase = broadphase;
              PhysicsWorld::of(w).set_settings(settings);
              Log log;
              make_pane(w, pane, 3);
              Object& ball = make_ball(w, "Ball", {0, 0, start}, radius);
              ball.get<SphereCollider>()->settings.restitution = 0.8f;
              auto& rb = make_body(ball);
              rb.continuous = true;
              float a = angle * kDegToRad;
              // The angle is measured from the pane's normal: only this part of the speed is
              // reversed by the bounce, the rest slides along x.
              float normal = speed * std::cos(a);
              rb.set_velocity({speed * std::sin(a), 0, normal});
              record(ball, log);
              // Six units is twice the longest approach. Head-on at 100, a step covers 2 units,
              // giving 3 steps plus 10 spare for the slower return.
              w.run_steps(10 + static_cast<int>(6 / (normal * 0.02f)));  // there and back
              EXPECT_LT(ball.position().z, 3);
              // Bounced back with the pair's restitution (0.8 x 1) of its normal speed.
              EXPECT_NEAR(rb.velocity().z, -0.8f * normal, 0.03f * normal);
              EXPECT_EQ(log, Log{"C Ball>Pane"});
            }
}

// Rebound speed scales with e and height with its square: 0.8 on 0.5 gives e = 0.4, so a drop of 2
// returns to 0.32.
TEST(Continuous, BounceHeightFollowsTheProductOfRestitutions) {
  struct Case {
    float ball, floor;
  };
  const float drop = 2;
  for (Case c : {Case{1, 1}, Case{0.8f, 1}, Case{0.5f, 1}, Case{0.8f, 0.5f}, Case{1, 0}}) {
    for (float radius : {0.1f, 0.5f}) {
      SCOPED_TRACE(testing::Message()
                   << "ball " << c.ball << ", floor " << c.floor << ", radius " << radius);
      World w;
      make_floor(w).get<BoxCollider>()->settings.restitution = c.floor;
      Object& ball = make_ball(w, "Ball", {0, drop + radius, 0}, radius);
      ball.get<SphereCollider>()->settings.restitution = c.ball;
      auto& rb = make_body(ball);
      rb.continuous = true;
      // Without a rebound apex stays 0, which is what the case with floor restitution 0 expects.
      float apex = 0, vy = 0;
      bool bounced = false;
      for (int i = 0; i < 200; ++i) {
        w.run_steps(1);
        float now = rb.velocity().y;
        if (vy < 0 && now > 0) bounced = true;
        if (bounced) apex = std::max(apex, ball.position().y - radius);
        // Stops once the ball falls again, so apex holds the first bounce only.
        if (bounced && now < 0) break;
        vy = now;
      }
      float e = c.ball * c.floor;
      EXPECT_NEAR(apex, e * e * drop, 0.02f * drop);
    }
  }
}

}  // namespace
}  // namespace tf::physics_test
