// Tap-activated props: ScaleBox, RopeSett, NonGravity, ForceExplosion, AnimSettings, and the
// flare fade of FireFlareControl.
#include <gtest/gtest.h>

#include <functional>

#include "engine/anim/Animation.h"
#include "engine/audio/SoundSource.h"
#include "game/actions/ActionsFixture.h"
#include "game/actions/FireFlareControl.h"
#include "game/actions/NonGravity.h"
#include "game/actions/RopeSett.h"
#include "game/actions/ScaleBox.h"

namespace tf::test {
namespace {

struct PropsWorld : ActionsWorld {
  PropsWorld() : ActionsWorld("scenes/actions/props.json", {0, 0, 0}) { world.run_steps(1); }
  RigidBody& body(const char* name) { return get<RigidBody>(name); }
  // The press sound played on `name`.
  int press_sounds(const char* name) {
    return sounds(std::string(name) + ": sounds/actions/press.wav once");
  }
};

// Real presses on each prop: what the first press does, and what the second adds.
TEST(Props, FirstAndSecondPress) {
  struct Case {
    const char* prop;
    int sounds_first, sounds_second;
    std::function<void(PropsWorld&)> after_first;
    std::function<void(PropsWorld&)> after_second;
  };
  const Case cases[] = {
      {"ScaleProp", 1, 1,
       [](PropsWorld& t) {
         EXPECT_FALSE(t.body("ScaleProp").is_kinematic());
         EXPECT_FALSE(t.get<Animation>("ScaleProp").is_playing());
         EXPECT_EQ(t.state<ScaleBox>("ScaleProp", "Do"), 1);
         EXPECT_EQ(t.state<ScaleBox>("ScaleProp", "One"), false);
       },
       [](PropsWorld& t) { EXPECT_EQ(t.state<ScaleBox>("ScaleProp", "Do"), 1); }},
      {"RopeNeg", 1, 2,
       [](PropsWorld& t) { EXPECT_NEAR(t.body("RopeNeg").velocity().x, -1, 1e-3f); },
       [](PropsWorld& t) { EXPECT_NEAR(t.body("RopeNeg").velocity().x, -2, 1e-3f); }},
      {"FloatProp", 1, 1,
       [](PropsWorld& t) {
         EXPECT_FALSE(t.body("FloatProp").is_kinematic());
         EXPECT_NEAR(t.body("FloatProp").velocity().z, 1, 1e-3f);
       },
       [](PropsWorld& t) { EXPECT_NEAR(t.body("FloatProp").velocity().z, 1, 1e-3f); }},
      {"BlastProp", 1, 1,
       [](PropsWorld& t) {
         EXPECT_FALSE(t.body("BlastProp").is_kinematic());
         EXPECT_TRUE(t.obj("Blast").active_self());
         EXPECT_FALSE(t.obj("Effector").active_self());
         EXPECT_FALSE(t.get<Animation>("BlastProp").enabled());
       },
       [](PropsWorld& t) { EXPECT_TRUE(t.obj("Blast").active_self()); }},
      {"AnimProp", 1, 1,
       [](PropsWorld& t) {
         EXPECT_FALSE(t.get<Animation>("AnimProp").is_playing());
         EXPECT_TRUE(t.get<Animation>("Door").is_playing());
         EXPECT_EQ(t.get<Animation>("Door").current(), "swing");
       },
       [](PropsWorld& t) {
         // The second press does not restart the door's clip.
         EXPECT_GT(dump_of(t.get<Animation>("Door")).at("time").get<float>(), 0.0f);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.prop);
    PropsWorld t;
    t.press_on(c.prop);
    t.world.run_steps(1);
    EXPECT_EQ(t.press_sounds(c.prop), c.sounds_first);
    c.after_first(t);
    t.press_on(c.prop);
    t.world.run_steps(1);
    EXPECT_EQ(t.press_sounds(c.prop), c.sounds_second);
    c.after_second(t);
    EXPECT_TRUE(t.errors.empty()) << t.errors.front();
  }
}

// The press pushes by -AddForce when the local z is below 0, else by +AddForce; OneForce always +.
TEST(RopeSett, PushSignByLocalZ) {
  struct Case {
    const char* prop;
    float local_z;
    bool one_force;
    float sign;
  };
  const Case cases[] = {{"RopeNeg", -0.1f, false, -1},
                        {"RopeZero", 0, false, 1},
                        {"RopeNeg", 0.1f, false, 1},
                        {"RopeOne", -0.1f, true, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.prop << " z " << c.local_z);
    PropsWorld t;
    Object& o = t.obj(c.prop);
    o.set_local_position({o.local_position().x, o.local_position().y, c.local_z});
    ASSERT_EQ(t.get<RopeSett>(c.prop).OneForce, c.one_force);
    t.body(c.prop).set_velocity({0, 2, 0});
    t.get<RopeSett>(c.prop).Doing();
    const Vec3 v = t.body(c.prop).velocity();
    EXPECT_NEAR(v.x, c.sign * 1, 1e-5f);
    EXPECT_NEAR(v.y, 2, 1e-5f);
    EXPECT_NEAR(v.z, c.sign * 0.5f, 1e-5f);
  }
}

TEST(RopeSett, RopeEnabledAndLineFollowsAnchors) {
  ActionsWorld t("scenes/actions/props.json", {0, 0, 0});
  EXPECT_FALSE(t.obj("Rope").active_self());
  t.world.run_steps(1);
  EXPECT_TRUE(t.obj("Rope").active_self());
  t.obj("Anchor10").set_position({7, 8, 9});
  t.world.run_steps(1);
  const LineRenderer& line = t.get<LineRenderer>("Rope");
  for (int i = 0; i < 10; ++i)
    EXPECT_EQ(line.points[static_cast<std::size_t>(i)],
              t.obj("Anchor" + std::to_string(i)).position())
        << i;
  EXPECT_EQ(line.points[10], (Vec3{7, 8, 9}));
  EXPECT_TRUE(t.errors.empty()) << t.errors.front();
}

// Scale (1,1,1) toward (0.5,0.5,0.5) by 0.25 a step: exactly 0.5 after two steps, then held; the
// glow's start speed and size fall by speedParticle until at or below 0.
TEST(ScaleBox, ShrinksToItsBoundsAndDimsTheGlow) {
  PropsWorld t;
  t.world.run_steps(3);
  EXPECT_EQ(t.obj("ScaleProp").local_scale(), (Vec3{1, 1, 1}));  // nothing before the press
  t.get<ScaleBox>("ScaleProp").Doing();
  t.world.run_steps(1);
  EXPECT_EQ(t.obj("ScaleProp").local_scale(), (Vec3{0.75f, 0.75f, 0.75f}));
  t.world.run_steps(1);
  EXPECT_EQ(t.obj("ScaleProp").local_scale(), (Vec3{0.5f, 0.5f, 0.5f}));
  t.world.run_steps(5);
  EXPECT_EQ(t.obj("ScaleProp").local_scale(), (Vec3{0.5f, 0.5f, 0.5f}));
  const ParticleEmitter& glow = t.get<ParticleEmitter>("Glow");
  EXPECT_FLOAT_EQ(glow.start_speed, 1.2f - 3 * 0.5f);  // 1.2, 0.7, 0.2, -0.3, held
  EXPECT_FLOAT_EQ(glow.start_size, 0.8f - 2 * 0.5f);   // 0.8, 0.3, -0.2, held
}

// One axis below its bound keeps its value while the others shrink; each axis is read after the
// previous one was lowered.
TEST(ScaleBox, EachAxisStopsAtItsOwnBound) {
  PropsWorld t;
  ScaleBox& box = t.get<ScaleBox>("ScaleProp");
  box.ScaleEnd = {0.9f, 0.5f, 2};
  box.Doing();
  t.world.run_steps(2);
  EXPECT_EQ(t.obj("ScaleProp").local_scale(), (Vec3{0.75f, 0.5f, 1}));
}

// A NonGravity prop with ForceAdd drifts from its first frame without a press; a later press
// adds its own velocity and spin once, silently when it has no sound.
TEST(NonGravity, DriftsFromStartUpAndAddsThePressOnce) {
  ActionsWorld t("scenes/actions/props.json", {0, 0, 0});
  EXPECT_TRUE(t.get<RigidBody>("DriftProp").is_kinematic());
  t.world.run_steps(1);
  RigidBody& body = t.get<RigidBody>("DriftProp");
  EXPECT_FALSE(body.is_kinematic());
  EXPECT_FALSE(t.get<NonGravity>("DriftProp").ForceAdd);
  EXPECT_NEAR(distance(body.velocity(), {0, 0, 0.1f}), 0, 1e-4f);
  const float z0 = t.obj("DriftProp").position().z;
  t.world.run_steps(10);
  EXPECT_GT(t.obj("DriftProp").position().z, z0 + 0.015f);

  const Vec3 v0 = body.velocity(), w0 = body.angular_velocity();
  t.get<NonGravity>("DriftProp").OnTouchDown();
  t.get<NonGravity>("DriftProp").Doing();
  EXPECT_NEAR(distance(body.velocity(), v0 + Vec3{0.5f, 0, 0}), 0, 1e-5f);
  EXPECT_NEAR(distance(body.angular_velocity(), w0 + Vec3{0, 0.5f, 0}), 0, 1e-5f);
  EXPECT_EQ(t.world.events().count("sound", "DriftProp"), 0);
  EXPECT_TRUE(t.errors.empty()) << t.errors.front();
}

// 0.1 s after start-up the flare fades by 0.74 a frame: 3 is below 0 after five frames and the
// object is disabled in the sixth.
TEST(FireFlareControl, FadesThenDisablesInTheSixthFrame) {
  ActionsWorld t("scenes/actions/props.json", {0, 0, 0});
  t.world.run_steps(1);  // start-up
  const double started = t.world.game_time();
  while (t.state<FireFlareControl>("Flare", "Pus") == false && t.world.game_time() < 1) {
    EXPECT_EQ(t.get<LensFlare>("Flare").brightness, 3);
    t.world.run_steps(1);
  }
  EXPECT_NEAR(t.world.game_time() - started, 0.1, 1e-9);
  const LensFlare& flare = t.get<LensFlare>("Flare");
  EXPECT_EQ(flare.brightness, 3);
  t.world.run_steps(4);
  EXPECT_NEAR(flare.brightness, 0.04f, 1e-4f);
  t.world.run_steps(1);
  EXPECT_LT(flare.brightness, 0);
  EXPECT_TRUE(t.obj("Flare").active_self());
  t.world.run_steps(1);
  EXPECT_FALSE(t.obj("Flare").active_self());
  EXPECT_EQ(t.state<FireFlareControl>("Flare", "Pus"), false);
  // Enabled again, it does not fade again.
  t.obj("Flare").set_active(true);
  t.world.run_steps(20);
  EXPECT_TRUE(t.obj("Flare").active_self());
}

TEST(FireFlareControl, DelayStandsStillWhilePaused) {
  ActionsWorld t("scenes/actions/props.json", {0, 0, 0});
  t.world.run_steps(1);
  t.world.set_time_scale(0);
  t.world.run_frames(50, 0.02);
  EXPECT_EQ(t.get<LensFlare>("Flare").brightness, 3);
  EXPECT_EQ(t.state<FireFlareControl>("Flare", "Pus"), false);
}

}  // namespace
}  // namespace tf::test
