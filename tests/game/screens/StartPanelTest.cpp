// StartPanel and TimePause through the frame loop.
#include <gtest/gtest.h>

#include "engine/audio/SoundSource.h"
#include "engine/core/World.h"
#include "engine/platform/PrefStore.h"
#include "engine/ui/Ui.h"
#include "game/screens/PauseGame.h"
#include "game/screens/ScreensTestSupport.h"
#include "game/screens/StartPanel.h"
#include "support/TestWorld.h"

namespace tf::test {
namespace {

// Slack for alphas built up by repeated single-precision steps; game-time checks are in double and
// use 1e-9 instead.
constexpr float kEps = 1e-5f;

// Loads the start-panel level with "SaveFlight" set to `value` (absent when null).
void load_start(TestWorld& t, const int* value) {
  // A null pointer leaves the key unwritten, which is how the "missing" case differs from a stored
  // 0.
  if (value) t.world.prefs().set_int("SaveFlight", *value);
  ASSERT_EQ(t.world.load_scene_file("scenes/screens/start.json"), "");
}

bool stat(TestWorld& t) { return field_of<bool>(*t.obj("Starter").get<StartPanel>(), "Stat"); }

TEST(StartPanel, ShowsOnlyWhenSaveFlightHoldsExactlyOne) {
  const int zero = 0, two = 2, minus = -1;
  const int* hidden[] = {nullptr, &zero, &two, &minus};
  for (const int* v : hidden) {
    SCOPED_TRACE(v ? std::to_string(*v) : "missing");
    TestWorld t;
    load_start(t, v);
    t.world.run_steps(60);
    EXPECT_FALSE(t.obj("Panel").active_self());
    EXPECT_FALSE(t.obj("Continie").active_self());
    EXPECT_EQ(t.obj("Main Camera").layer(), 0);
    EXPECT_EQ(t.world.time_scale(), 1.0);
    EXPECT_FALSE(stat(t));
    // The streamed front() is evaluated only when the check fails, so an empty error list is never
    // indexed.
    EXPECT_TRUE(t.errors.empty()) << t.errors.front();
  }
}

TEST(StartPanel, FadesInOverTwentyStepsAndFreezesInTheTwentyFirst) {
  TestWorld t;
  const int one = 1;
  load_start(t, &one);
  World& w = t.world;
  w.run_steps(1);  // start-up
  // Taken after the start-up step, so the 0.5 s below excludes that step.
  const double started = w.game_time();
  // The camera leaves for layer 2 at once; the panel comes 0.5 s of game time later.
  EXPECT_EQ(t.obj("Main Camera").layer(), 2);
  // The cap turns a panel that never shows into a failed check instead of an endless loop.
  for (int i = 0; i < 100 && !t.obj("Panel").active_self(); ++i) w.run_steps(1);
  EXPECT_NEAR(w.game_time() - started, 0.5, 1e-9);
  for (const char* o : {"Panel", "Continie", "New", "Menu"})
    EXPECT_TRUE(t.obj(o).active_self()) << o;
  EXPECT_TRUE(stat(t));

  Image& table = *t.obj("PanelImage").get<Image>();
  for (int i = 1; i <= 20; ++i) {
    w.run_steps(1);
    SCOPED_TRACE(i);
    // The alpha climbs from 0 by 0.05 a step: 0.05 after the first, 1.0 after the twentieth.
    EXPECT_NEAR(table.color.a, 0.05f * i, kEps);
    for (const char* b : {"Continie", "New", "Menu"}) {
      const Color& c = t.obj(b).get<Image>()->color;
      // Compared exactly, because the buttons must carry the table's own colour in the same step;
      // separate fades could drift apart by rounding.
      EXPECT_EQ(c.r, table.color.r);
      EXPECT_EQ(c.g, table.color.g);
      EXPECT_EQ(c.b, table.color.b);
      EXPECT_EQ(c.a, table.color.a);
    }
    EXPECT_EQ(w.time_scale(), 1.0);
  }
  EXPECT_FLOAT_EQ(t.obj("New").get<Image>()->color.g, 0.4f);  // the table's tint
  // The twentieth step only reaches full alpha. It takes one more step to stop time and clear
  // Stat.
  w.run_steps(1);
  EXPECT_EQ(w.time_scale(), 0.0);
  EXPECT_FALSE(stat(t));
  EXPECT_TRUE(t.errors.empty()) << t.errors.front();
}

TEST(StartPanel, OpaqueTableFreezesInTheFirstStepAndLeavesTheButtons) {
  TestWorld t;
  const int one = 1;
  load_start(t, &one);
  // Set before any step runs, so nothing is left to fade once Stat goes up.
  t.obj("PanelImage").get<Image>()->color.a = 1;
  for (int i = 0; i < 100 && !stat(t); ++i) t.world.run_steps(1);
  ASSERT_TRUE(stat(t));
  t.world.run_steps(1);
  EXPECT_EQ(t.world.time_scale(), 0.0);
  EXPECT_FALSE(stat(t));
  // The button keeps its own colour here, since no fade step copied the table's tint onto it.
  const Color& c = t.obj("Menu").get<Image>()->color;
  EXPECT_EQ(c.r, 1.0f);
  EXPECT_EQ(c.a, 1.0f);
}

// The continue button of the panel carries a continue-mode PauseGame aimed at the panel.
TEST(StartPanel, ContinueButtonFadesThePanelOutAndResumes) {
  TestWorld t;
  const int one = 1;
  load_start(t, &one);
  World& w = t.world;
  // Time scale 0 marks the end of the fade-in, so the tap meets a fully shown, frozen panel.
  for (int i = 0; i < 100 && w.time_scale() > 0; ++i) w.run_steps(1);
  ASSERT_EQ(w.time_scale(), 0.0);
  w.run_frames(10, 0.02);
  tap(t, "Continie");
  EXPECT_EQ(w.time_scale(), 1.0);
  Image& table = *t.obj("PanelImage").get<Image>();
  // Read after the tap and before the next step, so the difference is exactly one fade-out step.
  // At 0.1 a step, a full alpha needs about ten, well within the cap of 30.
  float before = table.color.a;
  w.run_steps(1);
  EXPECT_NEAR(table.color.a, before - 0.1f, kEps);
  for (int i = 0; i < 30 && t.obj("Panel").active_self(); ++i) w.run_steps(1);
  EXPECT_FALSE(t.obj("Panel").active_self());
  // Repeated subtraction may end slightly below 0, hence no exact comparison.
  EXPECT_LE(table.color.a, 0.0f);
  EXPECT_FLOAT_EQ(t.obj("Music").get<SoundSource>()->pitch, 1.1f);
  EXPECT_EQ(w.time_scale(), 1.0);
  EXPECT_TRUE(t.errors.empty()) << t.errors.front();
}

// TimePause in the pause fixture: enables "Delayed" after 1 s of game time.
TEST(TimePause, EnablesAfterGameTimeAndAPauseDelaysIt) {
  struct Run {
    bool pause;
    uint64_t frames = 0;
    uint64_t steps = 0;
  };
  Run runs[] = {{false}, {true}};
  // By reference, so the counts stored below survive for the comparison after the loop.
  for (Run& r : runs) {
    SCOPED_TRACE(r.pause ? "with pause" : "without");
    TestWorld t;
    ASSERT_EQ(t.world.load_scene_file("scenes/screens/pause.json"), "");
    World& w = t.world;
    Object& delayed = t.obj("Delayed");
    w.run_steps(1);  // start-up
    const double started = w.game_time();
    // Uses up part of the 1 s wait first, so the pause interrupts a wait already under way.
    w.run_steps(9);
    if (r.pause) {
      tap(t, "PauseButton");
      w.run_steps(11);
      ASSERT_EQ(w.time_scale(), 0.0);
      // 100 frames of 0.02 s are 2 s of frame time, twice the wait, yet the object must stay
      // disabled.
      w.run_frames(100, 0.02);
      EXPECT_FALSE(delayed.active_self());
      tap(t, "ContinueButton");
    }
    for (int i = 0; i < 200 && !delayed.active_self(); ++i) w.run_steps(1);
    ASSERT_TRUE(delayed.active_self());
    r.frames = w.frame_count();
    r.steps = w.physics_step_count();
    EXPECT_NEAR(w.game_time() - started, 1.0, 1e-9);
  }
  // Same game time, later in frames by the frozen stretch.
  EXPECT_EQ(runs[1].steps, runs[0].steps);
  // The frozen frames add to the frame count but not to the physics steps. The bound is a minimum,
  // leaving room for other frames spent around the pause.
  EXPECT_GE(runs[1].frames, runs[0].frames + 100);
}

}  // namespace
}  // namespace tf::test
