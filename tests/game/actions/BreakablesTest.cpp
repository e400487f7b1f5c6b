// Glass targets (Crash) and breakable boxes (CrashBox).
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "engine/anim/Animation.h"
#include "game/actions/ActionsFixture.h"
#include "game/actions/Crash.h"
#include "game/actions/CrashBox.h"

namespace tf::test {
namespace {

// Doing() is called directly, so the test needs no press or contact. The states checked below are
// set within that call, as no world step runs after it.
TEST(Crash, BreakSwapsBodyAndSpawnsShardsOnce) {
  ActionsWorld t("scenes/actions/glass.json");
  // The first step lets start-up finish, including the random turn about z, before the glass is
  // broken.
  t.world.run_steps(1);
  Object& glass = t.obj("Glass");
  const Vec3 pos = glass.position();
  t.get<Crash>("Glass").Doing();

  EXPECT_TRUE(t.obj("GlassAdd").active_self());
  EXPECT_FALSE(t.obj("GlassEffectTo").active_self());
  EXPECT_TRUE(t.obj("GlassEffectAfter").active_self());
  EXPECT_FALSE(t.get<RigidBody>("Glass").is_kinematic());
  EXPECT_TRUE(t.get<BoxCollider>("Glass").enabled());
  EXPECT_FALSE(t.get<MeshRenderer>("Glass").enabled());
  // LoopNon is read through the registry dump. It is true while the target is whole and false once
  // broken, so it doubles as the guard state the other tests check.
  EXPECT_EQ(t.state<Crash>("Glass", "LoopNon"), false);

  Object* shards = t.world.find("Shards");
  ASSERT_NE(shards, nullptr);
  EXPECT_EQ(shards->parent(), &glass);
  EXPECT_NEAR(distance(shards->position(), pos), 0, 1e-5f);
  // The shards are a child of the glass, which may itself be turned by 90 or 180 degrees, yet
  // their world rotation must still be identity.
  EXPECT_NEAR(angle_between(shards->rotation(), Quat{}), 0, 1e-3f);  // world identity

  const int sounds = static_cast<int>(t.world.events().count("sound"));
  EXPECT_EQ(sounds, 1);
  // A second strike changes nothing and plays nothing.
  t.get<Crash>("Glass").Doing();
  // The event log accumulates, so an equal count means the second call added no sound.
  EXPECT_EQ(t.world.events().count("sound"), sounds);
  int shard_sets = 0;
  // Each name comparison adds 0 or 1. The whole object list is walked because find() returns a
  // single object and would not reveal a second set.
  for (Object* o : t.world.objects()) shard_sets += o->name() == "Shards";
  EXPECT_EQ(shard_sets, 1);
  EXPECT_TRUE(t.errors.empty()) << t.errors.front();
}

// The end state is the reverse of the glass: the box body ends kinematic with its collider off,
// while the glass body ends non-kinematic with its collider on.
TEST(CrashBox, BreakFreezesBodyAndEnablesPlacedShards) {
  ActionsWorld t("scenes/actions/glass.json");
  t.world.run_steps(1);
  ASSERT_TRUE(t.get<Animation>("Box").is_playing());
  t.get<CrashBox>("Box").on_collision_enter(t.obj("Rock"));

  EXPECT_FALSE(t.get<Animation>("Box").is_playing());
  EXPECT_FALSE(t.obj("BoxEffectTo").active_self());
  EXPECT_TRUE(t.obj("BoxEffectAfter").active_self());
  EXPECT_TRUE(t.get<RigidBody>("Box").is_kinematic());
  EXPECT_FALSE(t.get<BoxCollider>("Box").enabled());
  EXPECT_FALSE(t.get<MeshRenderer>("Box").enabled());
  EXPECT_TRUE(t.obj("BoxShards").active_self());
  EXPECT_EQ(t.world.find("Shards"), nullptr);  // placed shards, no copy
  EXPECT_EQ(t.sounds("glass_a.wav"), 1);

  t.get<CrashBox>("Box").on_collision_enter(t.obj("Rock"));
  EXPECT_EQ(t.world.events().count("sound"), 1);
  EXPECT_TRUE(t.errors.empty()) << t.errors.front();
}

// Which of the two triggers breaks a box, by ExplosionNoCollider.
TEST(CrashBox, TriggerFollowsExplosionNoCollider) {
  // One row per combination of setting and trigger; `other` is null in the press rows, where it is
  // not used.
  struct Case {
    bool no_collider;
    bool pressed;       // else: a contact
    const char* other;  // contact partner
    bool breaks;
  };
  const Case cases[] = {
      {false, false, "Rock", true},    // hazard body runs into it
      {false, false, "Glass", false},  // not a hazard
      {false, true, nullptr, false},   // a press is ignored
      {true, true, nullptr, true},     // pressed
      {true, false, "Rock", false},    // hazard contact ignored
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "no_collider " << c.no_collider << " pressed " << c.pressed
                                    << " other " << (c.other ? c.other : "-"));
    // A fresh world per row, since a break in one row would otherwise carry over to the next.
    ActionsWorld t("scenes/actions/glass.json");
    CrashBox& box = t.get<CrashBox>("Box");
    box.ExplosionNoCollider = c.no_collider;
    t.world.run_steps(1);
    if (c.pressed)
      box.on_press();
    else
      box.on_collision_enter(t.obj(c.other));
    // LoopNon is the inverse of `breaks`: in the first row the Rock contact breaks the box, so
    // LoopNon must be false and the shards active.
    EXPECT_EQ(t.state<CrashBox>("Box", "LoopNon"), !c.breaks);
    EXPECT_EQ(t.obj("BoxShards").active_self(), c.breaks);
  }
}

// Break sound by the y of gravity: |g| > 1 strong clips, |g| < 1 weak clips, |g| == 1 silence.
TEST(BreakSound, ChosenByGravityStrength) {
  struct Case {
    float g;
    int strong, weak;
  };
  // The rows sit close to both sides of the limit: -1.01 gives one strong clip per object, -0.99
  // one weak clip. Plus and minus 1 are exact in float, so the silent case is hit exactly.
  const Case cases[] = {{-9.81f, 1, 0}, {9.81f, 1, 0}, {-1.01f, 1, 0}, {-0.99f, 0, 1},
                        {0.0f, 0, 1},   {0.99f, 0, 1}, {-1.0f, 0, 0},  {1.0f, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "gravity y " << c.g);
    ActionsWorld t("scenes/actions/glass.json", {0, c.g, 0});
    t.world.run_steps(1);
    t.get<Crash>("Glass").Doing();
    t.get<CrashBox>("Box").on_collision_enter(t.obj("Rock"));
    // Both break whatever the sound.
    EXPECT_EQ(t.state<Crash>("Glass", "LoopNon"), false);
    EXPECT_EQ(t.state<CrashBox>("Box", "LoopNon"), false);
    // Event details start with the object's name, and the needle stops at "glass_", so either
    // strong clip counts for either object.
    const int strong = t.world.events().count("sound", "Glass: sounds/actions/glass_") +
                       t.world.events().count("sound", "Box: sounds/actions/glass_");
    const int weak = t.sounds("soft.wav");
    // The table holds counts per object, and two objects break: a row with strong 1 expects 2
    // events.
    EXPECT_EQ(strong, c.strong * 2);
    EXPECT_EQ(weak, c.weak * 2);
  }
}

TEST(BreakSound, EachStrongClipIsPicked) {
  std::map<std::string, int> seen;
  for (uint64_t seed = 1; seed <= 40; ++seed) {
    ActionsWorld t("scenes/actions/glass.json");
    // Reseeding comes before the first step, so every random draw from there on follows the seed
    // and the result is repeatable.
    t.world.random().reseed(seed);
    t.world.run_steps(1);
    t.get<Crash>("Glass").Doing();
    for (const Event& e : t.world.events().all())
      if (e.kind == "sound") ++seen[e.detail];
  }
  EXPECT_EQ(seen.size(), 2u);
  for (auto& [clip, n] : seen) EXPECT_GT(n, 5) << clip;
}

// The start-up turn about z is 0, 90 or 180 degrees, each about a third of the time.
TEST(Crash, StartUpTurnIsZeroNinetyOrOneEighty) {
  std::map<int, int> turns;
  const int loads = 300;
  for (int seed = 1; seed <= loads; ++seed) {
    ActionsWorld t("scenes/actions/glass.json");
    t.world.random().reseed(static_cast<uint64_t>(seed));
    t.world.run_steps(1);
    for (const char* name : {"Glass", "Box"}) {
      Vec3 e = t.obj(name).local_rotation().to_euler();
      EXPECT_NEAR(e.x, 0, 1e-3f);
      EXPECT_NEAR(e.y, 0, 1e-3f);
      // Rounding absorbs float error, and negative angles are wrapped: -180 becomes 180, while -90
      // becomes 270 and fails the check below.
      int deg = static_cast<int>(std::lround(e.z));
      if (deg < 0) deg += 360;
      ++turns[deg];
    }
  }
  // count() is used because turns[270] would insert an entry and upset the size check that
  // follows.
  EXPECT_EQ(turns.count(270), 0u);
  ASSERT_EQ(turns.size(), 3u);
  for (int deg : {0, 90, 180}) {
    // 300 loads with two objects each give 600 turns, so about 200 per angle; the bounds accept
    // 141 to 259.
    EXPECT_GT(turns[deg], 2 * loads / 3 - 60) << deg;
    EXPECT_LT(turns[deg], 2 * loads / 3 + 60) << deg;
  }
}

TEST(CrashBox, NoRotationRandomKeepsTheTurn) {
  ActionsWorld t("scenes/actions/glass.json");
  t.get<CrashBox>("Box").NoRotationRandom = true;
  for (int i = 0; i < 5; ++i) t.world.random().next_u32();
  t.world.run_steps(1);
  // Exact equality holds only if no turn was applied at all, not merely a small one.
  EXPECT_EQ(t.obj("Box").local_rotation(), Quat{});
}

// Through physics: a hazard body falling on the contact box breaks it, not the pressed box;
// a press breaks the pressed box, not the contact box.
TEST(CrashBox, PhysicsContactAndPress) {
  ActionsWorld t("scenes/actions/breakables.json");
  t.world.run_steps(2);
  // This only queues the press; the step after it delivers it.
  t.press_on("BoxHit");
  t.world.run_steps(1);
  EXPECT_EQ(t.state<CrashBox>("BoxHit", "LoopNon"), true) << "a press breaks a contact box";

  // The rammers stay inactive until now, so the press check above cannot be disturbed by a
  // contact.
  t.obj("Rammer1").set_active(true);
  t.obj("Rammer2").set_active(true);
  t.world.run_steps(50);
  EXPECT_EQ(t.state<CrashBox>("BoxHit", "LoopNon"), false) << "hazard body did not break it";
  EXPECT_TRUE(t.obj("BoxHitShards").active_self());
  EXPECT_EQ(t.state<CrashBox>("BoxPress", "LoopNon"), true) << "hazard broke a press box";

  t.press_on("BoxPress");
  t.world.run_steps(1);
  EXPECT_EQ(t.state<CrashBox>("BoxPress", "LoopNon"), false);
  EXPECT_TRUE(t.obj("BoxPressShards").active_self());
  EXPECT_TRUE(t.errors.empty()) << t.errors.front();
}

}  // namespace
}  // namespace tf::test
