// Rigid bodies and colliders: settings changed at run time, transforms written by game code,
// compound bodies, enable order.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "engine/physics/PhysicsFixtures.h"

namespace tf::physics_test {
namespace {

using Log = std::vector<std::string>;
constexpr float kStep = 0.02f;

TEST(RigidBody, KinematicFlagSwitchesEitherWayBySetterOrField) {
  // The runner writes fields directly; game code uses the setter. Both take effect.
  for (bool by_field : {false, true}) {
    SCOPED_TRACE(by_field ? "field" : "setter");
    auto set = [by_field](RigidBody& rb, bool k) {
      if (by_field)
        rb.kinematic_ = k;
      else
        rb.set_kinematic(k);
    };
    World w;
    Object& ball = make_ball(w, "Ball", {0, 5, 0}, 0.3f);
    auto& rb = make_body(ball, true);
    w.run_steps(20);
    EXPECT_EQ(ball.position().y, 5);
    EXPECT_EQ(rb.velocity(), Vec3{});

    set(rb, false);
    w.run_steps(10);
    EXPECT_NEAR(rb.velocity().y, -9.81f * 10 * kStep, 0.05f);
    EXPECT_LT(ball.position().y, 4.9f);

    set(rb, true);
    w.run_steps(1);
    float y = ball.position().y;
    w.run_steps(20);
    EXPECT_EQ(ball.position().y, y);
    EXPECT_EQ(rb.velocity(), Vec3{});

    // Back to dynamic: it starts from rest, not with the speed it had before.
    set(rb, false);
    w.run_steps(1);
    EXPECT_NEAR(rb.velocity().y, -9.81f * kStep, 0.01f);
  }
}

TEST(RigidBody, GravityChangesApplyToEveryBodyEvenAsleep) {
  World w;
  make_floor(w);
  Object& ball = make_ball(w, "Ball", {0, 0.3f, 0}, 0.3f);
  auto& rb = make_body(ball);
  Object& floater = make_ball(w, "Floater", {5, 3, 0}, 0.3f);
  auto& frb = make_body(floater);
  frb.set_use_gravity(false);
  w.run_steps(300);  // long enough for the ball to fall asleep
  EXPECT_NEAR(ball.position().y, 0.3f, 0.01f);
  EXPECT_EQ(floater.position().y, 3);

  w.set_gravity({0, 5, 0});
  w.run_steps(50);
  EXPECT_NEAR(rb.velocity().y, 5.0f, 0.05f);
  EXPECT_GT(ball.position().y, 2);
  EXPECT_EQ(floater.position().y, 3);

  frb.set_use_gravity(true);
  w.set_gravity({2, 0, 0});
  w.run_steps(50);
  EXPECT_NEAR(frb.velocity().x, 2.0f, 0.05f);
  EXPECT_NEAR(rb.velocity().x, 2.0f, 0.05f);
}

TEST(RigidBody, ConstraintsFreezeAxesUntilCleared) {
  World w;
  Object& ball = make_ball(w, "Ball", {0, 5, 0}, 0.3f);
  auto& rb = make_body(ball);
  rb.angular_drag = 0;
  rb.set_constraints(0b010, 0b111);
  rb.set_velocity({1, 3, 0});
  rb.set_angular_velocity({0, 2, 0});
  w.run_steps(50);
  EXPECT_EQ(ball.position().y, 5);              // neither gravity nor the set velocity
  EXPECT_NEAR(ball.position().x, 1.0f, 1e-3f);  // x is free
  EXPECT_EQ(ball.rotation(), Quat{});           // no turning
  EXPECT_EQ(rb.velocity().y, 0);

  rb.clear_constraints();
  rb.set_angular_velocity({0, kPi / 2, 0});
  w.run_steps(50);
  EXPECT_LT(ball.position().y, 2);
  EXPECT_NEAR(angle_between(ball.rotation(), Quat{}), 90.0f, 1.0f);
}

TEST(RigidBody, VelocitiesReachTheNextStepAndMirrorTheSimulation) {
  World w;
  w.set_gravity({});
  Object& ball = make_ball(w, "Ball", {0, 0, 0}, 0.3f);
  auto& rb = make_body(ball);
  rb.set_velocity({2, 0, 0});
  w.run_steps(1);
  EXPECT_NEAR(ball.position().x, 2 * kStep, 1e-5f);
  rb.add_velocity({0, 0, 1});
  w.run_steps(1);
  EXPECT_NEAR(ball.position().z, kStep, 1e-5f);
  EXPECT_NEAR(rb.velocity().x, 2, 1e-5f);
  EXPECT_NEAR(rb.velocity().z, 1, 1e-5f);

  rb.velocity_ = {0, 0, 0};  // as the runner's set-field writes it
  w.run_steps(1);
  EXPECT_NEAR(ball.position().x, 4 * kStep, 1e-5f);

  // Under gravity the mirror follows the simulation; drag decays speed as exp(-drag t).
  w.set_gravity({0, -9.81f, 0});
  w.run_steps(25);
  EXPECT_NEAR(rb.velocity().y, -9.81f * 0.5f, 0.01f);
  w.set_gravity({});
  rb.drag = 1;
  rb.set_velocity({10, 0, 0});
  w.run_steps(50);
  EXPECT_NEAR(rb.velocity().x, 10 / std::exp(1.0f), 0.05f);
}

TEST(RigidBody, KinematicBodyReportsItsMotionAndPushesDynamicBodies) {
  World w;
  w.set_gravity({});
  Object& paddle = make_box(w, "Paddle", {0, 0, -2}, {2, 2, 0.5f});
  auto& prb = make_body(paddle, true);
  paddle.add<Mover>().delta = {0, 0, 0.04f};  // 2 units per second
  Object& ball = make_ball(w, "Ball", {0, 0, 0}, 0.3f);
  auto& brb = make_body(ball);
  w.run_steps(10);
  EXPECT_NEAR(prb.velocity().z, 2.0f, 1e-3f);
  EXPECT_EQ(ball.position().z, 0);
  w.run_steps(60);
  // Pushed, not launched: the ball moves ahead of the paddle at about the paddle's speed.
  EXPECT_GT(ball.position().z, paddle.position().z);
  EXPECT_GT(brb.velocity().z, 1.5f);
  EXPECT_LT(brb.velocity().z, 4.5f);
}

TEST(Colliders, TransformsWrittenByGameCodeMoveTheirBodies) {
  World w;
  auto ray_down = [&w](float x, float z) {
    auto h = PhysicsWorld::of(w).raycast({x, 10, z}, {0, -1, 0}, 20);
    return h ? h->object->name() : std::string("none");
  };
  Object& root = w.create_object("Root");
  Object& pad = make_box(w, "Pad", {3, 0, 0}, {1, 1, 1}, false, &root);
  EXPECT_EQ(ray_down(3, 0), "Pad");

  root.set_rotation(Quat::euler({0, 90, 0}));  // +x turns to -z
  EXPECT_EQ(ray_down(3, 0), "none");
  EXPECT_EQ(ray_down(0, -3), "Pad");

  root.set_position({0, 0, 100});
  EXPECT_EQ(ray_down(0, 97), "Pad");

  pad.set_local_scale({6, 1, 1});  // 6 wide along the root's x, now world -z
  EXPECT_EQ(ray_down(0, 99.5f), "Pad");
  EXPECT_EQ(ray_down(0, 94.5f), "Pad");
  EXPECT_EQ(ray_down(0, 93.5f), "none");

  // Put under another parent as it stands (its local pose kept), or its parent under another:
  // it goes where the new parents put it, whatever each object's history of moves.
  Object& a = w.create_object("A");
  Object& b = w.create_object("B");
  a.set_position({50, 0, 0});
  for (int i = 0; i < 2; ++i) a.set_rotation(Quat{});
  b.set_position({-50, 0, 0});
  b.set_rotation(Quat{});
  Object& tile = make_box(w, "Tile", {50, 0, 0}, {1, 1, 1}, false, &a);
  EXPECT_EQ(ray_down(50, 0), "Tile");
  tile.set_parent(&b, false);
  EXPECT_EQ(ray_down(-50, 0), "Tile");
  EXPECT_EQ(ray_down(50, 0), "none");
  b.set_parent(&a, false);  // B's local (-50, 0, 0) under A at (50, 0, 0)
  EXPECT_EQ(ray_down(0, 0), "Tile");
  EXPECT_EQ(ray_down(-50, 0), "none");

  // A falling body moved by game code goes on from where it was put, keeping its speed.
  Object& ball = make_ball(w, "Ball", {20, 5, 0}, 0.3f);
  auto& rb = make_body(ball);
  w.run_steps(10);
  float vy = rb.velocity().y;
  ball.set_position({-20, 8, 0});
  w.run_steps(1);
  EXPECT_NEAR(ball.position().x, -20, 1e-4f);
  EXPECT_LT(ball.position().y, 8);
  EXPECT_GT(ball.position().y, 7.9f);
  EXPECT_LT(rb.velocity().y, vy);
}

TEST(Colliders, RemovingSupportsWakesOnlyWhatRestedOnThem) {
  // Balls asleep on tiles of their own; every other tile goes. The balls on removed tiles fall,
  // the rest stay put and still collide. Few and many bodies (the wake takes another path when
  // there are many dynamic bodies).
  for (int n : {4, 40}) {
    SCOPED_TRACE(n);
    World w;
    std::vector<Object*> tiles, balls;
    for (int i = 0; i < n; ++i) {
      float x = 2.0f * static_cast<float>(i);
      Object& tile = make_box(w, "Tile", {x, -0.5f, 0}, {1, 1, 1});
      tile.get<BoxCollider>()->settings.restitution = 0;
      tiles.push_back(&tile);
      balls.push_back(&make_ball(w, "Ball", {x, 0.3f, 0}, 0.3f));
      make_body(*balls.back());
    }
    w.run_steps(300);  // long enough for the balls to fall asleep
    for (int i = 1; i < n; i += 2) w.destroy(*tiles[static_cast<std::size_t>(i)]);
    w.run_steps(50);
    for (int i = 0; i < n; ++i) {
      SCOPED_TRACE(i);
      float y = balls[static_cast<std::size_t>(i)]->position().y;
      if (i % 2)
        EXPECT_LT(y, -1);
      else
        EXPECT_NEAR(y, 0.3f, 0.01f);
    }
  }
}

TEST(Colliders, ReparentingKeepsBodiesInPlace) {
  World w;
  Log log;
  make_floor(w);
  Object& ball = make_ball(w, "Ball", {1, 0.3f, 2}, 0.3f);
  make_body(ball);
  record(ball, log);
  Object& box = make_box(w, "Box", {-3, 2, 0}, {1, 1, 1});
  w.run_steps(100);
  ASSERT_EQ(log, Log{"C Ball>Floor"});
  Vec3 at = ball.position();

  Object& holder = w.create_object("Holder");
  holder.set_position({7, 3, -2});
  holder.set_rotation(Quat::euler({10, 30, 0}));
  holder.set_local_scale({2, 2, 2});
  ball.set_parent(&holder, true);
  box.set_parent(&holder, true);
  w.run_steps(50);
  EXPECT_NEAR(distance(ball.position(), at), 0, 0.01f);
  EXPECT_EQ(log, Log{"C Ball>Floor"});
  auto h = PhysicsWorld::of(w).raycast({-3, 10, 0}, {0, -1, 0}, 20);
  ASSERT_TRUE(h);
  EXPECT_EQ(h->object, &box);
  EXPECT_NEAR(h->point.y, 2.5f, 1e-3f);  // same size: its world scale was kept

  holder.set_position({7, 3, 8});  // the box now follows its new parent
  h = PhysicsWorld::of(w).raycast({-3, 10, 10}, {0, -1, 0}, 20);
  ASSERT_TRUE(h);
  EXPECT_EQ(h->object, &box);
}

// However the body and its colliders come to life, the result is one dynamic body.
TEST(Colliders, EnableOrderOfBodyAndCollidersDoesNotMatter) {
  struct Case {
    const char* name;
    std::function<Object&(World&)> build;  // returns the ball object
  };
  std::vector<Case> cases = {
      {"body then collider",
       [](World& w) -> Object& {
         Object& o = w.create_object("Ball");
         o.set_position({0, 3, 0});
         o.add<RigidBody>();
         o.add<SphereCollider>().shape.radius = 0.3f;
         return o;
       }},
      {"collider then body",
       [](World& w) -> Object& {
         Object& o = make_ball(w, "Ball", {0, 3, 0}, 0.3f);
         o.add<RigidBody>();
         return o;
       }},
      {"body added after the collider stood static for a while",
       [](World& w) -> Object& {
         Object& o = make_ball(w, "Ball", {0, 3, 0}, 0.3f);
         w.run_steps(10);
         EXPECT_EQ(o.position().y, 3);
         o.add<RigidBody>();
         return o;
       }},
      {"both on an inactive object, then activated",
       [](World& w) -> Object& {
         Object& o = w.create_object("Ball");
         o.set_active(false);
         o.set_position({0, 3, 0});
         o.add<SphereCollider>().shape.radius = 0.3f;
         o.add<RigidBody>();
         w.run_steps(10);
         o.set_active(true);
         return o;
       }},
      {"collider component disabled, then enabled",
       [](World& w) -> Object& {
         Object& o = w.create_object("Ball");
         o.set_position({0, 3, 0});
         auto& c = o.add<SphereCollider>();
         c.shape.radius = 0.3f;
         c.set_enabled(false);
         o.add<RigidBody>().set_use_gravity(false);
         w.run_steps(10);
         c.set_enabled(true);
         o.get<RigidBody>()->set_use_gravity(true);
         return o;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    World w;
    Log log;
    make_floor(w);
    Object& ball = c.build(w);
    record(ball, log);
    w.run_steps(150);
    EXPECT_NEAR(ball.position().y, 0.3f, 0.01f);
    EXPECT_EQ(log, Log{"C Ball>Floor"});
  }
}

TEST(Colliders, CollidersOfChildObjectsBelongToTheBody) {
  World w;
  Log log;
  make_floor(w);
  Object& cart = make_box(w, "Cart", {0, 2, 0}, {1, 0.4f, 1});
  auto& rb = make_body(cart);
  rb.set_constraints(0, 0b111);  // no tipping over
  record(cart, log);
  Object& wheel = make_ball(w, "Wheel", {1.5f, 1.5f, 0}, 0.3f, false, &cart);
  w.run_steps(150);
  // The wheel hangs below the cart and carries it: the cart rests on the wheel.
  EXPECT_NEAR(wheel.position().y, 0.3f, 0.02f);
  EXPECT_NEAR(cart.position().y, 0.8f, 0.02f);
  EXPECT_EQ(log, Log{"C Cart>Floor"});  // told as the body
  auto h = PhysicsWorld::of(w).raycast({1.5f, 5, 0}, {0, -1, 0}, 10);
  ASSERT_TRUE(h);
  EXPECT_EQ(h->object, &wheel);
  EXPECT_EQ(h->collider, wheel.get<SphereCollider>());

  // A static collider put under the body joins it and moves with it.
  Object& flag = make_box(w, "Flag", {-5, 3, 0}, {0.2f, 0.2f, 0.2f});
  flag.set_parent(&cart, true);
  rb.set_velocity({0, 0, 3});
  w.run_steps(50);
  EXPECT_NEAR(flag.position().z, cart.position().z, 1e-4f);
  EXPECT_GT(cart.position().z, 1);
  h = PhysicsWorld::of(w).raycast(flag.position() + Vec3{0, 5, 0}, {0, -1, 0}, 10);
  ASSERT_TRUE(h);
  EXPECT_EQ(h->object, &flag);

  // Without the body the colliders stand still.
  rb.set_enabled(false);
  Vec3 at = wheel.position();
  w.run_steps(20);
  EXPECT_EQ(wheel.position(), at);
}

TEST(Colliders, FieldsChangedAtRunTimeTakeEffect) {
  World w;
  w.set_gravity({});
  Log log;
  Object& wall = make_box(w, "Wall", {0, 0, 5}, {4, 4, 0.2f});
  record(wall, log);
  auto throw_ball = [&](const std::string& name) -> Object& {
    Object& b = make_ball(w, name, {0, 0, 0}, 0.2f);
    auto& rb = make_body(b);
    rb.continuous = true;
    rb.set_velocity({0, 0, 10});
    record(b, log);
    w.run_steps(60);
    return b;
  };
  Object& first = throw_ball("First");
  EXPECT_LT(first.position().z, 5);
  EXPECT_EQ(count(log, "C First>Wall"), 1);
  first.set_active(false);

  wall.get<BoxCollider>()->settings.is_trigger = true;
  Object& second = throw_ball("Second");
  EXPECT_GT(second.position().z, 5);
  EXPECT_EQ(count(log, "T Second>Wall"), 1);
  second.set_active(false);

  wall.get<BoxCollider>()->settings.is_trigger = false;
  wall.get<BoxCollider>()->shape.size = {4, 4, 4};
  auto h = PhysicsWorld::of(w).raycast({0, 0, 0}, {0, 0, 1}, 10);
  ASSERT_TRUE(h);
  EXPECT_NEAR(h->distance, 3, 1e-3f);
}

TEST(Colliders, MeshCollidersOfPrimitives) {
  World w;
  std::vector<std::string> errors;
  w.set_error_sink([&](const std::string& e) { errors.push_back(e); });
  Log log;
  Object& ground = w.create_object("Ground");
  ground.set_local_scale({20, 1, 20});
  auto& gm = ground.add<MeshCollider>();
  gm.shape.mesh = "plane";
  gm.settings.restitution = 0;
  Object& ball = make_ball(w, "Ball", {0, 2, 0}, 0.3f);
  make_body(ball);
  record(ball, log);
  Object& zone = w.create_object("Zone");
  zone.set_position({5, 0, 0});
  auto& zm = zone.add<MeshCollider>();
  zm.shape.mesh = "cylinder";
  zm.settings.is_trigger = true;
  Object& cam = make_ball(w, "Cam", {5, 0, -3}, 0.1f);
  make_body(cam, true);
  cam.add<Mover>().delta = {0, 0, 0.1f};
  record(cam, log);
  w.run_steps(100);
  EXPECT_NEAR(ball.position().y, 0.3f, 0.02f);
  EXPECT_EQ(count(log, "C Ball>Ground"), 1);
  EXPECT_EQ(count(log, "T Cam>Zone"), 1);
  EXPECT_TRUE(errors.empty());

  Object& odd = w.create_object("Odd");
  odd.set_position({-5, 0, 0});
  odd.add<MeshCollider>().shape.mesh = "teapot";
  w.run_steps(2);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("teapot"), std::string::npos);
  auto h = PhysicsWorld::of(w).raycast({-5, 5, 0}, {0, -1, 0}, 10);  // stands in as a unit cube
  ASSERT_TRUE(h);
  EXPECT_NEAR(h->point.y, 0.5f, 1e-3f);
}

}  // namespace
}  // namespace tf::physics_test
