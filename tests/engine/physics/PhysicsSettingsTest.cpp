// World settings (broadphase, substeps, solver passes) and kinematic bodies at rest.
#include <gtest/gtest.h>

#include <functional>

#include "engine/physics/PhysicsFixtures.h"

namespace tf::physics_test {
namespace {

using Log = std::vector<std::string>;

void use_broadphase(World& w, Broadphase b) {
  PhysicsSettings s = PhysicsWorld::of(w).settings();
  s.broadphase = b;
  PhysicsWorld::of(w).set_settings(s);
}

// A ball resting on a floor inside a trigger zone, and a camera flying through a gate: the
// broadphase may change at any time without re-firing what still touches.
TEST(PhysicsSettings, SwitchingTheBroadphaseKeepsTouchesAndFindsNewOnes) {
  World w;
  Log log;
  record(make_floor(w), log);
  record(make_box(w, "Zone", {0, 1, 0}, {4, 4, 4}, true), log);
  Object& ball = make_ball(w, "Ball", {0, 0.5f, 0}, 0.2f);
  make_body(ball);
  record(ball, log);
  record(make_box(w, "Gate", {10, 1, 20}, {3, 3, 0.1f}, true), log);
  Object& cam = make_ball(w, "Cam", {10, 1, 0}, 0.1f, true);
  make_body(cam, true);
  record(cam, log);
  w.run_steps(60);
  EXPECT_EQ(count(log, "C Ball>Floor"), 1);
  EXPECT_EQ(count(log, "T Ball>Zone"), 1);
  const std::size_t settled = log.size();

  for (Broadphase b : {Broadphase::AxisSweep, Broadphase::Dbvt, Broadphase::AxisSweep}) {
    use_broadphase(w, b);
    w.run_steps(20);
    EXPECT_EQ(log.size(), settled);
    EXPECT_NEAR(ball.position().y, 0.2f, 0.01f);
  }
  cam.add<Mover>().delta = {0, 0, 1.5f};
  w.run_steps(20);
  EXPECT_EQ(count(log, "T Cam>Gate"), 1);
  EXPECT_EQ(count(log, "T Gate>Cam"), 1);
  EXPECT_EQ(log.size(), settled + 2);
  auto hit = PhysicsWorld::of(w).raycast({0, 10, 0}, {0, -1, 0}, 20);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->object->name(), "Zone");
}

// A sweep-and-prune broadphase holds a fixed number of objects; it makes room as a scene
// grows, and what is outside its bounds still collides.
TEST(PhysicsSettings, AxisSweepGrowsWithTheSceneAndCoversWhatLiesOutside) {
  World w;
  PhysicsSettings s;
  s.broadphase = Broadphase::AxisSweep;
  s.world_min = {-50, -50, -50};
  s.world_max = {50, 50, 50};
  PhysicsWorld::of(w).set_settings(s);
  Object& rooms = w.create_object("Rooms");
  for (int i = 0; i < 2500; ++i)
    make_box(w, "Tile" + std::to_string(i), {1.5f * (i % 50), -0.5f, 1.5f * (i / 50)}, {1, 1, 1},
             false, &rooms);
  w.run_steps(1);
  std::vector<Object*> balls;
  for (Vec3 p : {Vec3{73.5f, 2, 73.5f}, Vec3{0, 2, 0}})  // one well outside the bounds
    balls.push_back(&make_ball(w, "Ball", p, 0.3f));
  for (Object* b : balls) make_body(*b).continuous = true;
  w.run_steps(100);
  for (Object* b : balls) EXPECT_NEAR(b->position().y, 0.3f, 0.02f) << b->position().x;
  auto hit = PhysicsWorld::of(w).raycast({73.5f, 10, 73.9f}, {0, -1, 0}, 20);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->object->name(), "Tile2499");
}

// A ball of radius 0.2 at y = 5: one substep while nothing is within reach of it in the step
// or it is slow, the full two once a solid or a trigger is within reach of it moving faster,
// or a moving kinematic solid is within reach of it.
TEST(PhysicsSettings, OneSubstepOnlyWhileNothingIsWithinReach) {
  struct Case {
    const char* name;
    std::function<void(World&, Object& ball)> scene;
    int substeps;
    bool flying = true;  // no contact in the step
  };
  auto floor_at = [](World& w, float top) {
    make_box(w, "Floor", {0, top - 0.5f, 0}, {40, 1, 40});
  };
  auto pane_at = [](World& w, float top) {
    make_box(w, "Pane", {0, top - 0.01f, 0}, {40, 0.02f, 40}, true);
  };
  auto passer = [](World& w, float gap) {
    // A 1 m kinematic box sweeping past the ball (x from -0.5 to 0.5 in the measured step),
    // `gap` metres beside it.
    Object& box = make_box(w, "Hazard", {-1.5f, 5, 0.2f + gap + 0.5f}, {1, 1, 1});
    make_body(box, true);
    box.add<Mover>().delta = {1, 0, 0};
    w.run_steps(1);  // placed at x = -0.5; the next step moves it
  };
  const Case cases[] = {
      {"alone in the air", [](World&, Object&) {}, 1},
      {"fixed substeps",
       [](World& w, Object&) {
         PhysicsSettings s;
         s.adaptive_substeps = false;
         PhysicsWorld::of(w).set_settings(s);
       },
       2},
      {"sliding at 2 m/s, floor 3 cm below",
       [&](World& w, Object& ball) {
         floor_at(w, 4.77f);
         ball.get<RigidBody>()->set_velocity({2, 0, 0});
       },
       2},
      {"floor 30 cm below", [&](World& w, Object&) { floor_at(w, 4.5f); }, 1},
      {"at 100 m/s, a 2 cm trigger pane 1.5 m below",
       [&](World& w, Object& ball) {
         pane_at(w, 3.3f);
         ball.get<RigidBody>()->set_velocity({0, -100, 0});
       },
       2},
      {"at 100 m/s, a 2 cm trigger pane 3 m below",
       [&](World& w, Object& ball) {
         pane_at(w, 1.8f);
         ball.get<RigidBody>()->set_velocity({0, -100, 0});
       },
       1},
      {"slow inside a trigger zone",
       [](World& w, Object&) {
         make_box(w, "Zone", {0, 5, 0}, {4, 4, 4}, true);
       },
       1},
      {"at 2 m/s, carrying a sensor 3 cm from a wall",
       [](World& w, Object& ball) {
         make_ball(w, "Sensor", {0, 5, 0}, 0.5f, true, &ball);
         make_box(w, "Wall", {1.03f, 5, 0}, {1, 10, 10});
         ball.get<RigidBody>()->set_velocity({2, 0, 0});
       },
       2},
      {"resting on a floor",
       [&](World& w, Object&) {
         floor_at(w, 4.8f);
         w.run_steps(30);
       },
       1, false},
      {"rolling at 0.5 m/s on a floor",
       [&](World& w, Object& ball) {
         floor_at(w, 4.8f);
         w.run_steps(30);
         ball.get<RigidBody>()->set_velocity({0.5f, 0, 0});
       },
       1, false},
      {"kinematic solid passing 5 cm by", [&](World& w, Object&) { passer(w, 0.05f); }, 2},
      {"kinematic solid passing 20 cm by", [&](World& w, Object&) { passer(w, 0.2f); }, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    World w;
    Object& ball = make_ball(w, "Ball", {0, 5, 0}, 0.2f);
    make_body(ball);
    c.scene(w, ball);
    const float y = ball.position().y, v = ball.get<RigidBody>()->velocity().y;
    w.run_steps(1);
    EXPECT_EQ(PhysicsWorld::of(w).last_substeps(), c.substeps);
    if (c.flying) {
      // Free flight is the same either way: two substeps of semi-implicit Euler.
      const float dt = 0.02f, g = -9.81f;
      EXPECT_NEAR(ball.position().y, y + v * dt + 0.75f * g * dt * dt, 1e-5f);
    } else {
      // Held by the floor at one substep a step: it neither sinks nor hops.
      w.run_steps(50);
      EXPECT_EQ(PhysicsWorld::of(w).last_substeps(), 1);
      EXPECT_NEAR(ball.position().y, 5, 2e-3f);
      EXPECT_NEAR(ball.get<RigidBody>()->velocity().y, 0, 0.05f);
    }
  }
}

TEST(PhysicsSettings, ValuesOutOfRangeAreClamped) {
  World w;
  PhysicsWorld& physics = PhysicsWorld::of(w);
  PhysicsSettings s;
  s.substeps = 0;
  s.solver_iterations = -3;
  s.max_sweep = -1;
  s.world_min = {5, 0, 0};
  s.world_max = {-5, 0, 0};
  physics.set_settings(s);
  EXPECT_EQ(physics.settings().substeps, 1);
  EXPECT_EQ(physics.settings().solver_iterations, 1);
  EXPECT_EQ(physics.settings().max_sweep, 0);
  EXPECT_EQ(physics.settings().world_min.x, -5);
  EXPECT_EQ(physics.settings().world_max.x, 5);
  EXPECT_GT(physics.settings().world_max.y, physics.settings().world_min.y);
  s.substeps = 1000;
  s.solver_iterations = 1000;
  physics.set_settings(s);
  EXPECT_EQ(physics.settings().substeps, 64);
  EXPECT_EQ(physics.settings().solver_iterations, 100);
}

// Moves its object by `delta` each step for `steps` steps, then stops.
struct MoveFor : Component {
  Vec3 delta;
  int steps = 0;
  void fixed_update() override {
    if (steps <= 0) return;
    --steps;
    object().set_position(object().position() + delta);
  }
};

// A kinematic body that stays still costs nothing per step; whatever moves still meets it.
TEST(KinematicAtRest, StillBodiesMeetWhatMovesAndMoveOnAgain) {
  World w;
  Log log;
  Object& lift = make_box(w, "Lift", {0, -0.5f, 0}, {4, 1, 4});
  lift.get<BoxCollider>()->settings.restitution = 0;
  make_body(lift, true);
  record(lift, log);
  Object& ball = make_ball(w, "Ball", {0, 2, 0}, 0.25f);
  make_body(ball);
  record(ball, log);
  w.run_steps(150);  // landed on the still lift and at rest
  EXPECT_EQ(log, (Log{"C Lift>Ball", "C Ball>Lift"}));
  EXPECT_NEAR(ball.position().y, 0.25f, 0.01f);

  auto& up = lift.add<MoveFor>();
  up.delta = {0, 0.02f, 0};
  up.steps = 50;
  w.run_steps(50);  // carried up by one unit
  EXPECT_NEAR(lift.position().y, 0.5f, 1e-4f);
  EXPECT_NEAR(ball.position().y, 1.25f, 0.02f);
  w.run_steps(150);  // tossed a little as the lift stops, then at rest on it again
  EXPECT_NEAR(ball.position().y, 1.25f, 0.01f);
  for (const std::string& e : log) EXPECT_TRUE(e == "C Lift>Ball" || e == "C Ball>Lift") << e;

  // A static trigger game code moves onto the still lift: entered once, left, entered again.
  Object& beam = make_box(w, "Beam", {10, 0.5f, 0}, {1, 1, 1}, true);
  record(beam, log);
  w.run_steps(5);
  log.clear();
  for (float x : {0.0f, 10.0f, 0.0f}) {
    beam.set_position({x, 0.5f, 0});
    w.run_steps(3);
  }
  EXPECT_EQ(count(log, "T Beam>Lift"), 2);
  EXPECT_EQ(count(log, "T Lift>Beam"), 2);
}

// A still kinematic trigger (a gate that stands until it is moved) sets off what flies in.
TEST(KinematicAtRest, StillTriggersFireForBodiesThatEnter) {
  World w;
  w.set_gravity({});
  Log log;
  Object& gate = make_box(w, "Gate", {0, 0, 5}, {3, 3, 0.1f}, true);
  make_body(gate, true);
  record(gate, log);
  w.run_steps(10);
  Object& ball = make_ball(w, "Ball", {0, 0, 0}, 0.1f);
  auto& rb = make_body(ball);
  rb.set_velocity({0, 0, 20});
  w.run_steps(30);
  EXPECT_EQ(log, Log{"T Gate>Ball"});

  // The gate, at rest all along, let go: it falls through a static trigger below it.
  record(make_box(w, "Pit", {0, -6, 5}, {4, 2, 4}, true), log);
  w.set_gravity({0, -9.81f, 0});
  w.run_steps(10);
  log.clear();
  gate.get<RigidBody>()->set_kinematic(false);
  w.run_steps(60);
  EXPECT_EQ(log, (Log{"T Gate>Pit", "T Pit>Gate"}));
}

}  // namespace
}  // namespace tf::physics_test
