// Hazards: the reaction of Force, and the camera's penalty, flash and shake (Badly).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/anim/Animation.h"
#include "engine/audio/SoundSource.h"
#include "engine/ui/Ui.h"
#include "game/actions/ActionsFixture.h"
#include "game/actions/Badly.h"
#include "game/actions/Force.h"
#include "game/run/Stars.h"
#include "game/run/SystemKilling.h"

namespace tf::test {
namespace {

// One-shot sounds played on `name`, in order.
std::vector<std::string> clips_of(ActionsWorld& t, const std::string& name) {
  std::vector<std::string> out;
  const std::string prefix = t.obj(name).path() + ": ";
  for (const Event& e : t.world.events().all())
    if (e.kind == "sound" && e.detail.rfind(prefix, 0) == 0)
      out.push_back(e.detail.substr(prefix.size()));
  return out;
}

struct ForceWorld : ActionsWorld {
  ForceWorld() : ActionsWorld("scenes/actions/force.json", {0, 0, 0}) { world.run_steps(1); }
  Force& force() { return get<Force>("Hazard"); }
  RigidBody& body() { return get<RigidBody>("Hazard"); }
};

TEST(Force, StartUpShowsTheIdleEffect) {
  ActionsWorld t("scenes/actions/force.json", {0, 0, 0});
  EXPECT_FALSE(t.obj("Fx").active_self());
  t.world.run_steps(1);
  EXPECT_TRUE(t.obj("Fx").active_self());
}

// Launch and explosion happen on the first reaction only; the push repeats while armed; the
// launch plays clip OncePlay (1), the explosion clip 0, and later pushes clip 0.
TEST(Force, LaunchAndExplosionOnceThenPushesOnly) {
  ForceWorld t;
  ASSERT_TRUE(t.get<Animation>("Hazard").is_playing());
  ASSERT_TRUE(t.get<Animation>("Carrier").is_playing());
  t.force().badly();

  EXPECT_FLOAT_EQ(t.get<SoundSource>("Hazard").volume, 0.3f);
  EXPECT_FALSE(t.get<Animation>("Hazard").is_playing());
  EXPECT_FALSE(t.get<Animation>("Carrier").is_playing());  // ConParent's animation
  EXPECT_FALSE(t.body().is_kinematic());
  EXPECT_FALSE(t.force().RotationAdd);
  // Push, then launch: the launch sets the velocity outright.
  EXPECT_EQ(t.body().velocity(), (Vec3{0, 4, 8}));
  EXPECT_EQ(t.body().angular_velocity(), (Vec3{0, 3, 0}));
  EXPECT_FALSE(t.force().ForceAdd);
  EXPECT_FALSE(t.force().ExplosionAdd);
  EXPECT_EQ(t.force().OncePlay, 0);
  EXPECT_TRUE(t.obj("Boom").active_self());
  EXPECT_FALSE(t.obj("Fx").active_self());
  EXPECT_EQ(clips_of(t, "Hazard"), (std::vector<std::string>{"sounds/actions/clip1.wav once",
                                                             "sounds/actions/clip1.wav once",
                                                             "sounds/actions/clip0.wav once"}));

  // Second strike: volume, animations, and the push again (clip 0 now); no launch, no explosion.
  t.get<SoundSource>("Hazard").volume = 1;
  t.get<Animation>("Hazard").play();
  t.obj("Boom").set_active(false);
  t.force().badly();
  EXPECT_FLOAT_EQ(t.get<SoundSource>("Hazard").volume, 0.3f);
  EXPECT_FALSE(t.get<Animation>("Hazard").is_playing());
  EXPECT_EQ(t.body().velocity(), (Vec3{1, 4, 8}));
  EXPECT_EQ(t.body().angular_velocity(), (Vec3{0, 3, 0}));
  EXPECT_FALSE(t.obj("Boom").active_self());
  EXPECT_EQ(clips_of(t, "Hazard").size(), 4u);
  EXPECT_EQ(clips_of(t, "Hazard").back(), "sounds/actions/clip0.wav once");
  EXPECT_TRUE(t.errors.empty()) << t.errors.front();
}

// Launched and exploded in one reaction with OncePlay 1 and no push: clip 1, then clip 0.
TEST(Force, LaunchThenExplosionClipOrder) {
  ForceWorld t;
  t.force().TakeAdd = false;
  t.force().badly();
  EXPECT_EQ(clips_of(t, "Hazard"), (std::vector<std::string>{"sounds/actions/clip1.wav once",
                                                             "sounds/actions/clip0.wav once"}));
}

// BlocCollision: a ball's strike is ignored; contact with another hazard body reacts; other
// contacts do nothing. Without it, contacts never react.
TEST(Force, BlocCollisionChoosesTheTrigger) {
  ForceWorld t;
  Force& blocked = t.get<Force>("Blocked");
  blocked.badly();
  EXPECT_TRUE(t.get<RigidBody>("Blocked").is_kinematic());
  blocked.on_collision_enter(t.obj("Pebble"));
  EXPECT_TRUE(t.get<RigidBody>("Blocked").is_kinematic());
  blocked.on_collision_enter(t.obj("Rock"));
  EXPECT_FALSE(t.get<RigidBody>("Blocked").is_kinematic());
  EXPECT_FLOAT_EQ(t.get<SoundSource>("Blocked").volume, 0.3f);

  t.force().on_collision_enter(t.obj("Rock"));
  EXPECT_TRUE(t.body().is_kinematic());
}

// The take movement ends once, when the camera's z passes TakeEndPosition, without any strike.
TEST(Force, TakeMovementEndsWhenTheCameraPasses) {
  ForceWorld t;
  t.obj("Main Camera").set_position({0, 0, 10});  // not beyond
  t.world.run_steps(1);
  EXPECT_TRUE(t.force().TakeAdd);
  t.obj("Main Camera").set_position({0, 0, 10.01f});
  t.world.run_steps(1);
  EXPECT_FALSE(t.force().TakeAdd);
  EXPECT_EQ(t.state<Force>("Hazard", "end"), true);
  EXPECT_EQ(t.body().freeze_position(), 0);
  EXPECT_EQ(t.body().freeze_rotation(), 0);
  EXPECT_EQ(t.body().angular_velocity(), (Vec3{0, 0, 5}));
  EXPECT_FALSE(t.obj("Fx").active_self());
  EXPECT_TRUE(t.obj("Boom").active_self());
  EXPECT_EQ(clips_of(t, "Hazard"), (std::vector<std::string>{"sounds/actions/clip2.wav once"}));
  EXPECT_TRUE(t.body().is_kinematic());  // only a reaction frees the body
  t.world.run_steps(5);
  EXPECT_EQ(clips_of(t, "Hazard").size(), 1u);
  // A strike after the end pushes no more.
  t.force().badly();
  EXPECT_EQ(t.body().velocity(), (Vec3{0, 4, 8}));
}

// The idle spin turns by RotationSpeed every rendered frame, also while paused, until a reaction.
TEST(Force, IdleSpinPerFrameUntilTheReaction) {
  ForceWorld t;
  const Quat before = t.obj("Hazard").local_rotation();
  t.world.set_time_scale(0);
  t.world.run_frames(3, 0.02);
  EXPECT_NEAR(angle_between(t.obj("Hazard").local_rotation(), before), 6, 1e-3f);
  t.force().badly();
  const Quat reacted = t.obj("Hazard").local_rotation();
  t.world.run_frames(3, 0.02);
  EXPECT_EQ(t.obj("Hazard").local_rotation(), reacted);
}

// ---- the camera -----------------------------------------------------------------------------

struct CameraWorld : ActionsWorld {
  CameraWorld() : ActionsWorld("scenes/actions/camera_hazard.json") { world.run_steps(1); }
  Badly& badly() { return get<Badly>("Main Camera"); }
  Image& overlay() { return get<Image>("RedFon"); }
  float reserve() { return dump_of(get<SystemKilling>("Main Camera")).at("ReserveFloat"); }
  int hits() { return get<Stars>("Main Camera").Hits; }
  float roll() { return obj("Main Camera").local_rotation().to_euler().z; }
  // The camera meets `hazard` as the physics world reports it.
  void enter(const std::string& hazard) {
    Object& cam = obj("Main Camera");
    for (auto& c : cam.components()) c->on_trigger_enter(obj(hazard));
  }
};

TEST(Badly, ReducedMotionGlowsAlongTheBorderAndDoesNotShake) {
  struct Case {
    bool reduced;
    float alpha;  // the overlay's alpha right after the hit
    bool shakes;
  };
  for (const Case& c : {Case{false, 1, true}, Case{true, Badly::kGlowAlpha, false}}) {
    SCOPED_TRACE(c.reduced ? "reduced motion" : "full motion");
    CameraWorld t;
    t.world.set_reduced_motion(c.reduced);
    const float reserve = t.reserve();
    t.enter("Hazard1");
    EXPECT_FLOAT_EQ(t.reserve(), reserve - 40) << "the penalty is the same";
    EXPECT_FLOAT_EQ(t.overlay().alpha(), c.alpha);
    float widest = 0;
    for (int i = 0; i < 40; ++i) {
      t.world.run_steps(1);
      widest = std::max(widest, std::fabs(t.roll()));
    }
    EXPECT_EQ(widest > 0.5f, c.shakes) << "widest roll " << widest;
    t.world.run_steps(60);
    EXPECT_FALSE(t.obj("RedFon").active_self()) << "the overlay goes either way";
    EXPECT_TRUE(t.errors.empty());
  }
}

TEST(Badly, PenaltyFlashAndFadeEndOnThe52ndStep) {
  CameraWorld t;
  const float reserve = t.reserve();
  const int hits = t.hits();
  t.enter("Hazard1");
  EXPECT_EQ(t.sounds("Main Camera: sounds/actions/hazard.wav once"), 1);
  EXPECT_FLOAT_EQ(t.reserve(), reserve - 40);
  EXPECT_EQ(t.hits(), hits - 1);
  EXPECT_TRUE(t.obj("RedFon").active_self());
  EXPECT_EQ(t.overlay().color, (Color{1, 0, 0, 1}));
  EXPECT_EQ(t.badly().BadlyNaw, 1);

  t.world.run_steps(50);
  EXPECT_GT(t.overlay().alpha(), 0);
  t.world.run_steps(1);
  EXPECT_LE(t.overlay().alpha(), 0);
  EXPECT_EQ(t.badly().BadlyNaw, 1);
  EXPECT_TRUE(t.obj("RedFon").active_self());
  t.world.run_steps(1);
  EXPECT_EQ(t.badly().BadlyNaw, 0);
  EXPECT_FALSE(t.obj("RedFon").active_self());
  EXPECT_EQ(t.overlay().color.r, 1);  // only alpha changes

  t.enter("Hazard2");  // ready again
  EXPECT_FLOAT_EQ(t.reserve(), reserve - 80);
  EXPECT_TRUE(t.errors.empty()) << t.errors.front();
}

// While the flash runs, after game over, or for other tags, a contact costs nothing.
TEST(Badly, ContactsThatCostNothing) {
  struct Case {
    const char* what;
    int state;
    const char* other;
  };
  const Case cases[] = {
      {"flash running", 1, "Hazard2"}, {"run over", 2, "Hazard2"}, {"not a hazard", 0, "Post"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CameraWorld t;
    if (c.state == 1) t.enter("Hazard1");
    if (c.state == 2) t.badly().BadlyNaw = 2;
    t.world.run_steps(20);
    const float reserve = t.reserve();
    const int hits = t.hits();
    const float alpha = t.overlay().alpha();
    const float roll = t.roll();
    const int sounds = t.world.events().count("sound");
    t.enter(c.other);
    EXPECT_FLOAT_EQ(t.reserve(), reserve);
    EXPECT_EQ(t.hits(), hits);
    EXPECT_EQ(t.overlay().alpha(), alpha);
    EXPECT_EQ(t.roll(), roll);  // no new shake
    EXPECT_EQ(t.world.events().count("sound"), sounds);
    EXPECT_EQ(t.badly().BadlyNaw, c.state);
    EXPECT_EQ(t.obj("RedFon").active_self(), c.state == 1);
  }
}

TEST(Badly, GameOverDuringAFlashFreezesTheOverlay) {
  CameraWorld t;
  t.enter("Hazard1");
  t.world.run_steps(10);
  t.badly().BadlyNaw = 2;
  const float alpha = t.overlay().alpha();
  t.world.run_steps(100);
  EXPECT_EQ(t.overlay().alpha(), alpha);
  EXPECT_TRUE(t.obj("RedFon").active_self());
}

// Relative roll turns 0.05 s apart, the first at once, returning to the roll it found: the
// default sixteen, and a designer's own table (ShakeTurns). Frames of exactly 0.05 s end one
// wait each.
TEST(Badly, ShakeTurnsAndReturns) {
  struct Case {
    const char* what;
    std::vector<float> turns;  // empty: the default
    std::vector<float> rolls;  // after each turn, from a roll of 10
  };
  const Case cases[] = {
      {"default",
       {},
       {11.2f, 10, 11.4f, 10, 11.2f, 10, 11, 10, 9.2f, 10, 10.6f, 10, 9.6f, 10, 10.2f, 10}},
      {"designer's", {3.5f, -6, 4, -1.5f}, {13.5f, 7.5f, 11.5f, 10}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CameraWorld t;
    if (!c.turns.empty()) t.badly().ShakeTurns = Array<float>(c.turns);
    t.obj("Main Camera").set_local_rotation(Quat::euler({0, 0, 10}));
    t.enter("Hazard1");
    std::vector<float> rolls{t.roll()};
    while (rolls.size() < c.rolls.size()) {
      t.world.frame(0.05);
      rolls.push_back(t.roll());
    }
    EXPECT_FALSE(t.world.has_routine(t.badly(), "Shaking"));
    for (std::size_t i = 0; i < c.rolls.size(); ++i) EXPECT_NEAR(rolls[i], c.rolls[i], 1e-3f) << i;
    t.world.run_frames(10, 0.05);
    EXPECT_NEAR(t.roll(), 10, 1e-3f);
  }
}

TEST(Badly, ShakeStandsStillWhilePaused) {
  CameraWorld t;
  t.enter("Hazard1");
  t.world.set_time_scale(0);
  t.world.run_frames(50, 0.02);
  EXPECT_NEAR(t.roll(), 1.2f, 1e-3f);
  EXPECT_EQ(t.overlay().alpha(), 1);
}

// Through physics: the kinematic camera flies into a hazard's collider.
TEST(Badly, CameraFliesIntoHazards) {
  CameraWorld t;
  const float reserve = t.reserve();
  const int hits = t.hits();
  Object& cam = t.obj("Main Camera");
  int contact_step = -1;
  for (int i = 0; i < 40 && contact_step < 0; ++i) {
    cam.set_position({0, 0, 0.1f * static_cast<float>(i)});
    t.world.run_steps(1);
    if (t.badly().BadlyNaw == 1) contact_step = i;
  }
  ASSERT_GE(contact_step, 0) << "no trigger contact with Hazard1";
  EXPECT_FLOAT_EQ(t.reserve(), reserve - 40);
  EXPECT_EQ(t.hits(), hits - 1);
  // Into the second hazard during the flash: no cost, no second shake.
  cam.set_position({0, 0, 6});
  t.world.run_steps(1);
  EXPECT_FLOAT_EQ(t.reserve(), reserve - 40);
  EXPECT_EQ(t.hits(), hits - 1);
  // The flash ends on the 52nd step after the contact step.
  t.world.run_steps(50);
  EXPECT_EQ(t.badly().BadlyNaw, 1);
  t.world.run_steps(1);
  EXPECT_EQ(t.badly().BadlyNaw, 0);
  EXPECT_FALSE(t.obj("RedFon").active_self());
  EXPECT_NEAR(t.roll(), 0, 1e-3f);
  // Ready again: the third hazard costs.
  cam.set_position({0, 0, 20});
  t.world.run_steps(1);
  EXPECT_FLOAT_EQ(t.reserve(), reserve - 80);
  EXPECT_EQ(t.hits(), hits - 2);
  EXPECT_TRUE(t.errors.empty()) << t.errors.front();
}

}  // namespace
}  // namespace tf::test
