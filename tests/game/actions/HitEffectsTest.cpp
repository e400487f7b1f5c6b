// What hits leave behind: spent balls shrinking out of the way (ShrinkAway) without changing
// their flight or their end, glass shards flying and turning (ShardFlight), and the one-off
// sparkle of a break (SparkleBurst).
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/anim/Animation.h"
#include "engine/physics/Physics.h"
#include "game/actions/ActionsFixture.h"
#include "game/actions/Bullet.h"
#include "game/actions/ShardFlight.h"
#include "game/actions/ShrinkAway.h"
#include "game/actions/SparkleBurst.h"

namespace tf::test {
namespace {

// The game's ball template, thrown in a small room with a floor and a wall to bounce off.
constexpr const char* kBallRoom = R"({"objects": [
  {"name": "Main Camera", "tag": "Camera", "position": [0, 2, -2], "components": [{"type": "Camera"}]},
  {"name": "Recycle", "tag": "Recycle"},
  {"name": "Floor", "tag": "Mesh", "position": [0, -0.5, 10],
   "components": [{"type": "BoxCollider", "size": [20, 1, 40]}]},
  {"name": "Wall", "tag": "Mesh", "position": [0, 3, 12],
   "components": [{"type": "BoxCollider", "size": [20, 6, 1]}]},
  {"id": "ball", "template": "templates/Ball.json", "position": [0, 2, 0]}
]})";

struct BallRoom : TestWorld {
  explicit BallRoom(bool shrink) : TestWorld(game_content()) {
    load_text(kBallRoom);
    Object& ball = obj("Ball");
    ball.get<ShrinkAway>()->set_enabled(shrink);
    ball.get<Bullet>()->dess();  // its lifetime runs, as for a thrown ball
  }
};

// The ball shrinks from full size to nothing between 2 and 2.8 s, long before its removal at
// 6 s; its flight, bounces and removal are the same, frame for frame, as without the shrink.
TEST(ShrinkAway, SpentBallShrinksAwayWithoutChangingItsFlightOrItsEnd) {
  BallRoom with(true), without(false);
  Object* a = &with.obj("Ball");
  Object* b = &without.obj("Ball");
  const Vec3 scale = a->lossy_scale();
  const float radius = a->get<SphereCollider>()->shape.radius;
  float last_drawn = 1;
  double gone_at = -1;
  for (int frame = 1; frame <= 400 && gone_at < 0; ++frame) {
    with.world.frame(1.0 / 60);
    without.world.frame(1.0 / 60);
    const double t = frame / 60.0;
    a = with.world.find("Ball");
    b = without.world.find("Ball");
    ASSERT_EQ(a == nullptr, b == nullptr) << "at " << t << " s";
    if (!a) {
      gone_at = t;
      break;
    }
    ASSERT_EQ(a->position(), b->position()) << "at " << t << " s";
    const float drawn = a->get<MeshRenderer>()->draw_scale;
    EXPECT_LE(drawn, last_drawn) << "at " << t << " s";
    if (t < 1.99) {
      EXPECT_EQ(drawn, 1) << "at " << t << " s";
    } else if (t > 2.81) {
      EXPECT_EQ(drawn, 0) << "at " << t << " s";
    }
    last_drawn = drawn;
    EXPECT_EQ(b->get<MeshRenderer>()->draw_scale, 1);
    EXPECT_EQ(a->lossy_scale(), scale);
    EXPECT_EQ(a->get<SphereCollider>()->shape.radius, radius);
  }
  EXPECT_NEAR(gone_at, Bullet::kLifetime, 0.05);
  EXPECT_EQ(last_drawn, 0);
  EXPECT_TRUE(with.errors.empty()) << with.errors.front();
}

TEST(ShrinkAway, StandsStillWhilePausedAndZeroDurationIsACut) {
  TestWorld t;
  Object& o = t.world.create_object("Thing");
  o.add<MeshRenderer>();
  auto& s = o.add<ShrinkAway>();
  s.delay = 0.5f;
  s.duration = 0;
  t.world.run_frames(20, 0.02);  // 0.4 s
  EXPECT_EQ(o.get<MeshRenderer>()->draw_scale, 1);
  t.world.set_time_scale(0);
  t.world.run_frames(100, 0.02);
  EXPECT_EQ(o.get<MeshRenderer>()->draw_scale, 1);
  t.world.set_time_scale(1);
  t.world.run_frames(6, 0.02);
  EXPECT_EQ(o.get<MeshRenderer>()->draw_scale, 0);
}

// A shard flies at its velocity under its share of whatever gravity the level has, turns at
// its spin, stops after its lifetime and stands still while the game is paused.
TEST(ShardFlight, FliesTurnsFallsWithTheLevelsGravityAndStops) {
  struct Case {
    const char* what;
    Vec3 gravity;
    float y_after_1s;  // with half the gravity, no drag: 0.5 * g/2 * t^2 (steps of 1/60 s)
  };
  const Case cases[] = {{"normal gravity", {0, -10, 0}, -2.54f},
                        {"weightless", {0, 0, 0}, 0},
                        {"reversed gravity", {0, 10, 0}, 2.54f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestWorld t;
    t.world.set_gravity(c.gravity);
    Object& o = t.world.create_object("Shard");
    auto& f = o.add<ShardFlight>();
    f.velocity = {1, 0, 2};
    f.spin = {0, 0, 90};
    f.gravity = 0.5f;
    f.drag = 0;
    f.lifetime = 1;
    t.world.run_frames(30, 1.0 / 60);
    t.world.set_time_scale(0);
    t.world.run_frames(30, 1.0 / 60);  // paused: nothing moves
    EXPECT_NEAR(o.position().x, 0.5f, 1e-3f);
    EXPECT_NEAR(o.rotation().to_euler().z, 45, 0.05f);
    t.world.set_time_scale(1);
    t.world.run_frames(30, 1.0 / 60);
    const Vec3 landed = o.position();
    EXPECT_NEAR(landed.x, 1, 1e-3f);
    EXPECT_NEAR(landed.z, 2, 1e-3f);
    EXPECT_NEAR(landed.y, c.y_after_1s, 0.03f);
    EXPECT_NEAR(o.rotation().to_euler().z, 90, 0.05f);
    t.world.run_frames(60, 1.0 / 60);  // past its lifetime it holds still
    EXPECT_NEAR(distance(o.position(), landed), 0, 1e-4f);
  }
}

// Drag slows a shard down: exp(-drag t) of its speed is left.
TEST(ShardFlight, DragSlowsItDown) {
  TestWorld t;
  t.world.set_gravity({0, 0, 0});
  Object& o = t.world.create_object("Shard");
  auto& f = o.add<ShardFlight>();
  f.velocity = {0, 0, 4};
  f.drag = 2;
  f.lifetime = 10;
  t.world.run_frames(60, 1.0 / 60);
  const float z1 = o.position().z;
  t.world.run_frames(1, 1.0 / 60);
  EXPECT_NEAR((o.position().z - z1) * 60, 4 * std::exp(-2.0f * 61 / 60), 0.05f);
  EXPECT_NEAR(z1, 4 * (1 - std::exp(-2.0f)) / 2, 0.05f);
}

// The break's sparkle: the emitter runs for its duration after start-up, then stops.
TEST(SparkleBurst, EmitsOnceThenStops) {
  TestWorld t;
  Object& o = t.world.create_object("Sparkle");
  auto& pe = o.add<ParticleEmitter>();
  o.add<SparkleBurst>().duration = 0.1f;
  t.world.run_frames(5, 0.02);
  EXPECT_TRUE(pe.playing);
  t.world.run_frames(1, 0.02);
  EXPECT_FALSE(pe.playing);
}

// The game's glass shards: splinters with no body or collider of their own (they never meet
// a ball, a trigger or the camera), each flying and shrinking away, and one sparkle.
TEST(GlassShardsContent, SplintersHaveNoBodiesAndLeaveInTime) {
  TestWorld t(game_content());
  t.load_text(R"({"objects": [{"template": "templates/GlassShards.json"}]})");
  Object& shards = t.obj("GlassShards");
  int splinters = 0, sparkles = 0;
  for (Object* s : shards.children()) {
    EXPECT_EQ(s->get<RigidBody>(), nullptr) << s->name();
    EXPECT_EQ(s->get<BoxCollider>(), nullptr) << s->name();
    if (s->get<ParticleEmitter>()) {
      EXPECT_NE(s->get<SparkleBurst>(), nullptr) << s->name();
      ++sparkles;
      continue;
    }
    ASSERT_NE(s->get<ShardFlight>(), nullptr) << s->name();
    const MeshRenderer* m = s->get<MeshRenderer>();
    ASSERT_NE(m, nullptr) << s->name();
    EXPECT_LT(m->color.a, 0.6f) << s->name() << " is glass";
    const ShrinkAway* away = s->get<ShrinkAway>();
    ASSERT_NE(away, nullptr) << s->name();
    EXPECT_LE(away->delay + away->duration, 2) << s->name();
    ++splinters;
  }
  EXPECT_GE(splinters, 24);  // a burst, not a few pieces
  EXPECT_EQ(sparkles, 1);
  t.world.run_frames(150, 1.0 / 60);  // 2.5 s: every splinter is gone from the picture
  for (Object* s : shards.children()) {
    if (auto* m = s->get<MeshRenderer>()) {
      EXPECT_EQ(m->draw_scale, 0) << s->name();
    }
  }
  EXPECT_TRUE(t.errors.empty()) << t.errors.front();
}

}  // namespace
}  // namespace tf::test
