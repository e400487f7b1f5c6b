// Shooting, balls (Bullet, Projectile) and what a ball does to what it strikes.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/audio/SoundSource.h"
#include "engine/world/SceneBuilder.h"
#include "game/actions/ActionsFixture.h"
#include "game/actions/Bullet.h"
#include "game/actions/Crash.h"
#include "game/actions/Force.h"
#include "game/actions/Projectile.h"
#include "game/actions/Shooting.h"

namespace tf::test {
namespace {

constexpr Vec2 kFieldPoint{400, 700};  // off-centre, in the playing field
constexpr Vec2 kUiPoint{50, 50};       // on the pause button
constexpr Vec2 kCentre{270, 480};

std::vector<Object*> balls(ActionsWorld& t) { return t.world.find_all_with_tag("InsProjectile"); }

TEST(Shooting, PressThrowsOneBallUnderBu) {
  ActionsWorld t("scenes/actions/throw.json", {0, 0, 0});
  t.world.run_steps(1);
  t.world.input().queue_press(kFieldPoint);
  t.world.run_steps(1);
  auto b = balls(t);
  ASSERT_EQ(b.size(), 1u);
  Object& ball = *b[0];
  EXPECT_EQ(ball.parent(), &t.obj("Balls"));
  EXPECT_EQ(ball.name(), "Ball");
  EXPECT_NEAR(distance(ball.position(), t.obj("ShotPos").position()), 0, 1e-5f);
  EXPECT_EQ(dump_of(*ball.get<Bullet>()).at("des"), true);
  EXPECT_EQ(t.sounds("throw.wav"), 0);  // the throw sound comes with the ball's start-up

  t.world.run_steps(1);
  EXPECT_EQ(t.sounds("Balls/Ball: sounds/actions/throw.wav"), 1);
  EXPECT_FALSE(ball.get<SoundSource>()->mute);
  EXPECT_EQ(dump_of(*ball.get<Projectile>()).at("as_"), "Balls/Ball");
  EXPECT_EQ(dump_of(*ball.get<Projectile>()).at("cam_"), "Main Camera");
  EXPECT_EQ(dump_of(*ball.get<Bullet>()).at("recycle"), "Recycle");
  EXPECT_TRUE(t.errors.empty()) << t.errors.front();
}

// The ball's forward axis points at the tap ray's point at half the ball-to-camera distance from
// the ray's origin on the near plane; its velocity is that axis times `speed`.
TEST(Projectile, AimsAtHalfTheCameraDistanceAlongTheTapRay) {
  struct Case {
    Vec3 shot;
    Vec2 tap;
  };
  const Case cases[] = {
      {{0, 0, -2}, kFieldPoint}, {{0.5f, -1, -1}, {120, 300}}, {{0, 0, -2}, kCentre}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "shot " << c.shot.x << "," << c.shot.y << "," << c.shot.z);
    ActionsWorld t("scenes/actions/throw.json", {0, 0, 0});
    t.world.destroy(t.obj("Glass"));
    t.obj("ShotPos").set_position(c.shot);
    t.world.run_steps(1);
    t.world.input().queue_press(c.tap);
    t.world.run_steps(1);
    t.world.frame(0);  // start-up of the ball, no physics step
    Object& ball = *balls(t).at(0);

    const Camera& cam = t.get<Camera>("Main Camera");
    Ray ray = cam.screen_point_to_ray(c.tap, 540, 960);
    const float d = distance(c.shot, cam.object().position());
    const Vec3 aim = ray.origin + ray.direction * (d * 0.5f);
    const Vec3 want = normalize(aim - c.shot);
    const Vec3 fwd = ball.rotation().forward();
    EXPECT_NEAR(distance(fwd, want), 0, 1e-4f);
    EXPECT_NEAR(ball.rotation().right().y, 0, 1e-4f);  // world up as the up hint: no roll
    const Vec3 v = ball.get<RigidBody>()->velocity();
    EXPECT_NEAR(distance(v, want * 25.0f), 0, 1e-3f);
  }
}

// Which presses make a ball, and whether that frame looks up "EndFon".
TEST(Shooting, PressRulesAndEndFonLookup) {
  struct Case {
    bool on_ui;
    bool can_shot;
    bool ball;
    bool lookup;
  };
  const Case cases[] = {
      {false, true, true, true},
      {false, false, false, true},  // paused: no ball, the lookup still runs
      {true, true, false, false},   // on UI: no ball, and the lookup is skipped
      {true, false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "on_ui " << c.on_ui << " canShot " << c.can_shot);
    ActionsWorld t("scenes/actions/throw.json", {0, 0, 0});
    t.obj("EndFon").set_name("Hidden");
    t.world.run_steps(1);
    ASSERT_EQ(t.state<Shooting>("Shooter", "endfon"), nullptr);
    t.obj("Hidden").set_name("EndFon");
    t.get<Shooting>("Shooter").canShot = c.can_shot;
    t.world.input().queue_press(c.on_ui ? kUiPoint : kFieldPoint);
    t.world.run_steps(1);
    EXPECT_EQ(balls(t).size(), c.ball ? 1u : 0u);
    EXPECT_EQ(t.state<Shooting>("Shooter", "endfon") == "EndFon", c.lookup);
    t.world.run_steps(1);  // the next frame looks up again
    EXPECT_EQ(t.state<Shooting>("Shooter", "endfon"), "EndFon");
  }
}

TEST(Shooting, StartUpSetsCanShot) {
  ActionsWorld t("scenes/actions/throw.json", {0, 0, 0});
  t.get<Shooting>("Shooter").canShot = false;
  t.world.input().queue_press(kFieldPoint);
  t.world.run_steps(1);
  EXPECT_EQ(balls(t).size(), 1u);
}

// Once the end screen is active shooting stays off, even after a resume sets canShot again.
TEST(Shooting, ActiveEndFonStopsShootingForGood) {
  ActionsWorld t("scenes/actions/throw.json", {0, 0, 0});
  t.world.run_steps(2);
  EXPECT_TRUE(t.get<Shooting>("Shooter").canShot);
  t.obj("EndFon").set_active(true);
  t.world.run_steps(1);
  EXPECT_FALSE(t.get<Shooting>("Shooter").canShot);
  t.world.input().queue_press(kFieldPoint);
  t.world.run_steps(1);
  EXPECT_TRUE(balls(t).empty());
  t.get<Shooting>("Shooter").canShot = true;  // resume
  t.world.run_steps(1);
  EXPECT_FALSE(t.get<Shooting>("Shooter").canShot);
  t.world.input().queue_press(kFieldPoint);
  t.world.run_steps(1);
  EXPECT_TRUE(balls(t).empty());
}

// A ball is removed 6 s of game time after its first frame, wherever it is.
TEST(Bullet, RemovedSixSecondsAfterItsFirstFrame) {
  ActionsWorld t("scenes/actions/throw.json", {0, 0, 0});
  t.world.destroy(t.obj("Glass"));
  t.world.run_steps(1);
  t.world.input().queue_press(kFieldPoint);
  t.world.run_steps(1);  // spawned in this frame's update
  ASSERT_EQ(balls(t).size(), 1u);
  t.world.run_steps(1);  // its first frame
  t.world.run_steps(299);
  EXPECT_EQ(balls(t).size(), 1u) << "gone before 6 s";
  t.world.run_steps(1);
  EXPECT_TRUE(balls(t).empty()) << "still there after 6 s";
  EXPECT_TRUE(t.errors.empty()) << t.errors.front();
}

// Delivers a first contact to every component of `self`, as the physics world does.
void touch(Object& self, Object& other) {
  for (auto& c : self.components())
    self.world().guarded(c.get(), "on_collision_enter", [&] { c->on_collision_enter(other); });
}

struct StrikeWorld : ActionsWorld {
  StrikeWorld() : ActionsWorld("scenes/actions/force.json", {0, 0, 0}) {
    recycle = &world.create_object("Recycle");
    recycle->set_tag("Recycle");
    holder = &world.create_object("Holder");
    world.run_steps(1);
  }
  // A ball as Shooting makes it, after its start-up.
  Object& throw_ball() {
    TemplateRef ball_t;
    auto loaded = content_of(world)->load_template("templates/actions/ball.json");
    EXPECT_EQ(loaded.error(), "");
    ball_t.def = loaded.value();
    Object* ball = world.instantiate(ball_t, {0, 0, -3}, Quat{}, holder);
    ball->set_tag("InsProjectile");
    world.run_steps(1);
    return *ball;
  }
  bool can(Object& ball) { return dump_of(*ball.get<Bullet>()).at("can"); }
  Object* recycle = nullptr;
  Object* holder = nullptr;
};

// Strike rules by the tag of what the ball touches: static geometry re-parents and sounds but
// keeps the ball live; the first target or hazard spends it; a spent ball leaves targets and
// hazards alone but still re-parents on static geometry.
TEST(Bullet, StrikeRulesByTag) {
  StrikeWorld t;
  Object& ball = t.throw_ball();
  t.obj("Rock").set_tag("Untagged");

  touch(ball, t.obj("Rock"));  // any other tag: nothing
  EXPECT_EQ(ball.parent(), t.holder);
  EXPECT_EQ(t.sounds("hit.wav"), 0);

  touch(ball, t.obj("Pebble"));  // static geometry
  EXPECT_EQ(ball.parent(), t.recycle);
  EXPECT_EQ(t.sounds("HitSound: sounds/actions/hit.wav"), 1);
  EXPECT_TRUE(t.can(ball));

  ball.set_parent(t.holder, true);
  touch(ball, t.obj("Pane"));  // a glass target: broken, ball spent
  EXPECT_EQ(ball.parent(), t.recycle);
  EXPECT_EQ(t.state<Crash>("Pane", "LoopNon"), false);
  EXPECT_FALSE(t.can(ball));

  ball.set_parent(t.holder, true);
  touch(ball, t.obj("Hazard"));  // spent: a hazard is left alone
  EXPECT_EQ(ball.parent(), t.holder);
  EXPECT_TRUE(t.get<RigidBody>("Hazard").is_kinematic());
  EXPECT_EQ(t.world.find("GlassSFX"), nullptr);

  touch(ball, t.obj("Pebble"));  // static geometry still re-parents and sounds
  EXPECT_EQ(ball.parent(), t.recycle);
  EXPECT_EQ(t.sounds("HitSound: sounds/actions/hit.wav"), 2);
  EXPECT_TRUE(t.errors.empty()) << t.errors.front();
}

// A hazard strike: the hazard's reaction (unless blocked), one random hit effect and the glass
// sound object at the hazard with identity rotation, each removed after 6 s, the hazard after
// 0.4 s.
TEST(Bullet, HazardStrikeSpawnsEffectsAndRemovesTheHazard) {
  for (const char* name : {"Hazard", "Blocked"}) {
    SCOPED_TRACE(name);
    StrikeWorld t;
    Object& hazard = t.obj(name);
    hazard.set_rotation(Quat::euler({0, 40, 0}));
    const bool blocked = t.get<Force>(name).BlocCollision;
    Object& ball = t.throw_ball();
    const Vec3 at = hazard.position();
    touch(ball, hazard);
    EXPECT_EQ(ball.parent(), t.recycle);
    EXPECT_FALSE(t.can(ball));
    EXPECT_EQ(t.get<RigidBody>(name).is_kinematic(), blocked);
    EXPECT_FLOAT_EQ(t.get<SoundSource>(name).volume, blocked ? 1.0f : 0.3f);
    Object* sfx = t.world.find("GlassSFX");
    Object* fx =
        t.world.find("HitEffectA") ? t.world.find("HitEffectA") : t.world.find("HitEffectB");
    ASSERT_NE(sfx, nullptr);
    ASSERT_NE(fx, nullptr);
    EXPECT_EQ(fx->rotation(), Quat{});
    EXPECT_EQ(sfx->rotation(), Quat{});
    EXPECT_NEAR(distance(fx->position(), at), 0, 1e-5f);
    EXPECT_NEAR(distance(sfx->position(), at), 0, 1e-5f);

    t.world.run_steps(19);
    EXPECT_NE(t.world.find(name), nullptr) << "removed before 0.4 s";
    t.world.run_steps(1);
    EXPECT_EQ(t.world.find(name), nullptr) << "not removed after 0.4 s";
    t.world.run_steps(279);
    EXPECT_NE(t.world.find("GlassSFX"), nullptr) << "removed before 6 s";
    t.world.run_steps(1);
    EXPECT_EQ(t.world.find("GlassSFX"), nullptr) << "not removed after 6 s";
    EXPECT_EQ(t.world.find("HitEffectA"), nullptr);
    EXPECT_EQ(t.world.find("HitEffectB"), nullptr);
    EXPECT_TRUE(t.errors.empty()) << t.errors.front();
  }
}

TEST(Bullet, HitEffectPickedFromEverySlot) {
  int a = 0, b = 0;
  for (uint64_t seed = 1; seed <= 40; ++seed) {
    StrikeWorld t;
    t.world.random().reseed(seed);
    Object& ball = t.throw_ball();
    touch(ball, t.obj("Hazard"));
    a += t.world.find("HitEffectA") != nullptr;
    b += t.world.find("HitEffectB") != nullptr;
  }
  EXPECT_EQ(a + b, 40);
  EXPECT_GT(a, 8);
  EXPECT_GT(b, 8);
}

// Through physics: a tap throws a ball that breaks the glass target in front.
TEST(Shooting, TapThrowsBallThatBreaksGlass) {
  ActionsWorld t("scenes/actions/throw.json");
  t.world.run_steps(1);
  t.world.input().queue_press(kCentre);
  t.world.run_steps(1);
  Object& ball = *balls(t).at(0);
  for (int i = 0; i < 100 && t.state<Crash>("Glass", "LoopNon") == true; ++i) t.world.run_steps(1);
  ASSERT_EQ(t.state<Crash>("Glass", "LoopNon"), false) << "the ball never broke the glass";
  EXPECT_EQ(ball.parent(), &t.obj("Recycle"));
  EXPECT_EQ(dump_of(*ball.get<Bullet>()).at("can"), false);
  EXPECT_FALSE(t.get<RigidBody>("Glass").is_kinematic());
  EXPECT_TRUE(t.get<BoxCollider>("Glass").enabled());
  EXPECT_FALSE(t.get<MeshRenderer>("Glass").enabled());
  Object* shards = t.world.find("Shards");
  ASSERT_NE(shards, nullptr);
  EXPECT_EQ(shards->parent(), &t.obj("Glass"));
  EXPECT_EQ(t.world.events().count("sound", "Glass: sounds/actions/glass_"), 1);
  EXPECT_EQ(t.sounds("hit.wav"), 0);  // glass is not static geometry
  EXPECT_TRUE(t.errors.empty()) << t.errors.front();
}

// Through physics: a ball off static geometry plays the hit sound and stays live.
TEST(Shooting, BallOffAWallPlaysHitSoundAndStaysLive) {
  ActionsWorld t("scenes/actions/throw.json");
  t.world.destroy(t.obj("Glass"));
  t.obj("Wall").set_position({0, 0, 6});
  t.world.run_steps(1);
  t.world.input().queue_press(kCentre);
  t.world.run_steps(1);
  Object& ball = *balls(t).at(0);
  for (int i = 0; i < 100 && t.sounds("hit.wav") == 0; ++i) t.world.run_steps(1);
  EXPECT_EQ(t.sounds("Ball/HitSound: sounds/actions/hit.wav"), 1);
  EXPECT_EQ(ball.parent(), &t.obj("Recycle"));
  EXPECT_EQ(dump_of(*ball.get<Bullet>()).at("can"), true);
  EXPECT_TRUE(t.errors.empty()) << t.errors.front();
}

// Through physics: a ball strikes a hazard, which reacts; the effect copies go after 6 s and
// the hazard after 0.4 s.
TEST(Shooting, BallStrikesHazard) {
  ActionsWorld t("scenes/actions/hazard_strike.json");
  t.world.run_steps(1);
  t.world.input().queue_press(kCentre);
  t.world.run_steps(1);
  Object& ball = *balls(t).at(0);
  auto effects = [&] {
    return static_cast<int>(t.world.find("HitEffectA") != nullptr) +
           static_cast<int>(t.world.find("HitEffectB") != nullptr);
  };
  int steps = 0;
  while (steps < 100 && t.world.find("GlassSFX") == nullptr) {
    t.world.run_steps(1);
    ++steps;
  }
  ASSERT_NE(t.world.find("GlassSFX"), nullptr) << "the ball never struck the hazard";
  EXPECT_EQ(effects(), 1);
  Object* fx = t.world.find("HitEffectA") ? t.world.find("HitEffectA") : t.world.find("HitEffectB");
  EXPECT_NEAR(distance(fx->position(), t.obj("Hazard").position()), 0, 1e-4f);
  EXPECT_EQ(fx->rotation(), Quat{});
  EXPECT_EQ(ball.parent(), &t.obj("Recycle"));
  EXPECT_EQ(dump_of(*ball.get<Bullet>()).at("can"), false);
  // The reaction: launched (velocity ForceVel), spin off, clip 1, volume 0.3.
  EXPECT_FALSE(t.get<RigidBody>("Hazard").is_kinematic());
  EXPECT_FALSE(t.get<Force>("Hazard").RotationAdd);
  EXPECT_FALSE(t.get<Force>("Hazard").ForceAdd);
  EXPECT_FLOAT_EQ(t.get<SoundSource>("Hazard").volume, 0.3f);
  EXPECT_EQ(t.sounds("Hazard: sounds/actions/clip1.wav once"), 1);
  EXPECT_EQ(t.sounds("GlassSFX: sounds/actions/glass_a.wav"), 1);

  t.world.run_steps(19);
  EXPECT_NE(t.world.find("Hazard"), nullptr) << "hazard removed before 0.4 s";
  t.world.run_steps(1);
  EXPECT_EQ(t.world.find("Hazard"), nullptr) << "hazard not removed after 0.4 s";
  t.world.run_steps(279);
  EXPECT_EQ(effects(), 1) << "effect removed before 6 s";
  EXPECT_NE(t.world.find("GlassSFX"), nullptr);
  t.world.run_steps(1);
  EXPECT_EQ(effects(), 0) << "effect not removed after 6 s";
  EXPECT_EQ(t.world.find("GlassSFX"), nullptr);
  EXPECT_TRUE(t.errors.empty()) << t.errors.front();
}

// Through physics: a ball on a BlocCollision hazard sets off no reaction, yet the hazard gets the
// hit effect and goes; a hazard body running into it does set it off.
TEST(Force, BlocCollisionReactsToHazardBodiesOnly) {
  {
    ActionsWorld t("scenes/actions/hazard_strike.json");
    t.obj("Hazard").set_position({30, 0, 30});
    t.obj("BlockedHazard").set_position({0, 0, 6});
    t.world.run_steps(1);
    t.world.input().queue_press(kCentre);
    t.world.run_steps(1);
    for (int i = 0; i < 100 && t.world.find("GlassSFX") == nullptr; ++i) t.world.run_steps(1);
    ASSERT_NE(t.world.find("GlassSFX"), nullptr);
    EXPECT_TRUE(t.get<RigidBody>("BlockedHazard").is_kinematic());
    EXPECT_FLOAT_EQ(t.get<SoundSource>("BlockedHazard").volume, 1.0f);
    t.world.run_steps(20);
    EXPECT_EQ(t.world.find("BlockedHazard"), nullptr);
  }
  {
    ActionsWorld t("scenes/actions/hazard_strike.json");
    t.world.run_steps(1);
    t.obj("Pusher").set_active(true);
    for (int i = 0; i < 100 && t.get<RigidBody>("BlockedHazard").is_kinematic(); ++i)
      t.world.run_steps(1);
    EXPECT_FALSE(t.get<RigidBody>("BlockedHazard").is_kinematic());
    EXPECT_FLOAT_EQ(t.get<SoundSource>("BlockedHazard").volume, 0.3f);
    EXPECT_TRUE(t.errors.empty()) << t.errors.front();
  }
}

}  // namespace
}  // namespace tf::test
