// The run controller (SystemKilling) and the reserve top-ups (AddReserved), through the frame
// loop on the fixture scenes: level.json (the whole level) and still.json (the camera rig and
// HUD with the flight standing still, so that the reserve changes only where a test says so).
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/platform/PrefStore.h"
#include "game/actions/Badly.h"
#include "game/common/Convert.h"
#include "game/run/RunTestSupport.h"

namespace tf::test {
namespace {

constexpr const char* kLevel = "scenes/run/level.json";
constexpr const char* kStill = "scenes/run/still.json";

float& reserve(RunScene& s) { return field_of<float>(s.sk(), "ReserveFloat"); }
int32_t cycle_badly(RunScene& s) { return field_of<int32_t>(s.sk(), "CycleBadly"); }
int32_t cycle_game_over(RunScene& s) { return field_of<int32_t>(s.sk(), "CycleGameOver"); }
bool end_reserve(RunScene& s) { return field_of<bool>(s.sk(), "EndReserve"); }

// Steps of a run from the reserve running out to the end of the score fade.
struct GameOverRun {
  int out_step = -1;    // first step with the reserve out
  int start_step = -1;  // step in which the game over started
  int done_step = -1;   // step in which the score fade completed
  int32_t distance_at_start = 0;
};

// Runs until the score has faded in and the camera has stopped.
GameOverRun run_to_game_over(RunScene& s, int max_steps = 3000) {
  GameOverRun r;
  for (int i = 1; i <= max_steps; ++i) {
    float before = s.distance();
    s.step();
    if (r.out_step < 0 && end_reserve(s)) r.out_step = i;
    if (r.start_step < 0 && cycle_game_over(s) == 1) {
      r.start_step = i;
      r.distance_at_start = trunc_to_int32(before);
    }
    if (r.done_step < 0 && cycle_game_over(s) == 2) r.done_step = i;
    if (r.done_step > 0 && !s.anim().enabled()) break;
  }
  return r;
}

// A fast-draining level run: the reserve is out well before the finish.
void drain_fast(RunScene& s) { s.sk().Convertation = 0.4f; }

TEST(SystemKillingGameOver, WholeRunPlaysTheSequenceStepByStep) {
  RunScene s(kLevel);
  drain_fast(s);
  Badly& badly = s.cam().add<Badly>();
  SoundSource& music = component_of<SoundSource>(s.obj("Music"), "SoundSource");

  GameOverRun r;
  for (int i = 1; i <= 3000 && r.out_step < 0; ++i) {
    s.step();
    if (end_reserve(s)) r.out_step = i;
  }
  ASSERT_GT(r.out_step, 0);
  // The step the reserve runs out: bar empty, red screen on and first fade step.
  EXPECT_EQ(s.image("Bar").fill_amount(), 0.0f);
  EXPECT_EQ(cycle_badly(s), 2);
  EXPECT_TRUE(s.obj("RedScreen").active_self());
  EXPECT_FLOAT_EQ(s.image("RedScreen").color.a, 0.3f);
  std::string frozen_percent = s.text("Percent").text;
  s.step();
  EXPECT_FLOAT_EQ(s.image("RedScreen").color.a, 0.6f);
  EXPECT_EQ(cycle_badly(s), 2);
  EXPECT_FLOAT_EQ(s.image("Pause").color.a, 1.0f);
  s.step();  // red screen at 0.6: the pause button starts fading, the camera slowing
  EXPECT_EQ(cycle_badly(s), 3);
  EXPECT_FLOAT_EQ(s.image("Pause").color.a, 0.9f);
  EXPECT_FLOAT_EQ(s.anim().speed, 0.99f);

  // Ten fade steps take the pause button to 0; the game over starts in the step after.
  for (int i = r.out_step + 3; i <= 3000 && cycle_game_over(s) == 0; ++i) {
    float before = s.distance();
    s.step();
    if (cycle_game_over(s) == 1) {
      r.start_step = i;
      r.distance_at_start = trunc_to_int32(before);
    }
  }
  EXPECT_EQ(r.start_step - r.out_step, 12);
  EXPECT_EQ(badly.BadlyNaw, 2);
  EXPECT_FALSE(s.anim().Go);
  EXPECT_EQ(s.cam().layer(), 2);
  EXPECT_FALSE(s.obj("Pause").active_self());
  EXPECT_FALSE(s.obj("Lessons").active_self());
  EXPECT_TRUE(s.obj("NoCollision").active_self());
  for (const char* shown : {"TapReset", "TextReset", "EndFon", "TextScore"})
    EXPECT_TRUE(s.obj(shown).active_self()) << shown;
  EXPECT_EQ(field_of<int32_t>(s.sk(), "ScoreNaw"), r.distance_at_start);
  EXPECT_EQ(s.text("TextScore").text, std::to_string(r.distance_at_start));
  EXPECT_EQ(s.world.prefs().get_int("Run1Best"), r.distance_at_start);
  EXPECT_TRUE(s.world.prefs().has_key("LastLevels"));
  EXPECT_EQ(s.world.prefs().get_int("LastLevels", -1), 0);

  // Prompt (0.1 per step) then score (0.02 per step) fade in; the music fades with the score.
  for (int i = r.start_step + 1; i <= 3000 && cycle_game_over(s) == 1; ++i) {
    s.step();
    if (cycle_game_over(s) == 2) r.done_step = i;
  }
  EXPECT_EQ(r.done_step - r.start_step, 43);
  EXPECT_GE(s.image("TapReset").color.a, 0.7f);
  EXPECT_GE(s.text("TextReset").color.a, 0.7f);
  EXPECT_GE(s.text("TextScore").color.a, 0.7f);
  EXPECT_NEAR(s.image("EndFon").color.a, 0.72f, 1e-5);
  EXPECT_NEAR(music.volume, 1 - 36 * 0.02f, 1e-5);

  // The camera keeps slowing until its flight is switched off, then stands.
  s.step(200);
  EXPECT_FALSE(s.anim().enabled());
  float stopped = s.cam().position().z;
  s.step(10);
  EXPECT_EQ(s.cam().position().z, stopped);
  // Percent and bar stay as they were when the reserve ran out; the game over sounded once.
  EXPECT_EQ(s.text("Percent").text, frozen_percent);
  EXPECT_EQ(s.image("Bar").fill_amount(), 0.0f);
  EXPECT_EQ(s.world.events().count("sound", "gameover.wav once"), 1);
  // The finish was reached only after the end screen showed: it does not count.
  EXPECT_GT(s.distance(), 95.0f);
  EXPECT_EQ(field_of<int32_t>(s.finish(), "process"), 0);
  EXPECT_FALSE(s.world.prefs().has_key("AssembleL"));
  EXPECT_EQ(s.error_count(), 0);
}

TEST(SystemKillingGameOver, BestDistanceIsStoredOnlyWhenBeaten) {
  int32_t score = 0;
  {
    RunScene s(kLevel);
    drain_fast(s);
    GameOverRun r = run_to_game_over(s);
    ASSERT_GT(r.done_step, 0);
    score = r.distance_at_start;
    ASSERT_GT(score, 10);
    EXPECT_EQ(s.world.prefs().get_int("Run1Best", -1), score);
  }
  struct Case {
    int32_t stored;
    int32_t expected;
    int writes;
  } cases[] = {
      {score - 1, score, 1}, {score, score, 0}, {score + 1, score + 1, 0}, {5000, 5000, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE("stored best " + std::to_string(c.stored));
    RunScene s(kLevel, {{"Run1Best", c.stored}, {"LastLevels", 7}});
    drain_fast(s);
    GameOverRun r = run_to_game_over(s);
    EXPECT_EQ(r.distance_at_start, score);
    EXPECT_EQ(s.world.prefs().get_int("Run1Best"), c.expected);
    EXPECT_EQ(s.writes("Run1Best"), c.writes);
    EXPECT_EQ(s.world.prefs().get_int("LastLevels"), 0);
    EXPECT_EQ(s.writes("LastLevels"), 1);
  }
}

TEST(SystemKillingGameOver, AtDistanceZeroNoBestKeyIsCreatedAndNoLessonsIsFine) {
  RunScene s(kStill);  // no Lessons object, no hazard reaction on the camera
  reserve(s) = 0.5f;
  GameOverRun r = run_to_game_over(s);
  ASSERT_GT(r.done_step, 0);
  EXPECT_EQ(r.out_step, 1);
  EXPECT_EQ(s.text("TextScore").text, "0");
  EXPECT_FALSE(s.world.prefs().has_key("StillBest"));
  EXPECT_EQ(s.world.prefs().get_int("LastLevels", -1), 0);
  EXPECT_EQ(s.writes("LastLevels"), 1);
  EXPECT_EQ(s.error_count(), 0);
}

TEST(SystemKillingReserve, EndTestComparesAfterTheDrain) {
  struct Case {
    float reserve;
    bool penalty;  // a hazard penalty between the first and the second step
    bool ends;
  } cases[] = {
      {0.5f, false, true},
      {0.51f, false, false},
      {40.3f, true, true},   // 40.3 - 40 = 0.3
      {40.6f, true, false},  // 0.6 is left
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("reserve " + std::to_string(c.reserve) + (c.penalty ? " with penalty" : ""));
    RunScene s(kStill);
    reserve(s) = c.reserve;
    s.step();
    if (c.penalty) {
      EXPECT_FALSE(end_reserve(s));
      s.sk().BadlySet();
      EXPECT_EQ(s.stars().Hits, 4);
      EXPECT_FALSE(end_reserve(s));  // the penalty alone ends nothing until the next step
      s.step();
    }
    EXPECT_EQ(end_reserve(s), c.ends);
    EXPECT_EQ(cycle_badly(s), c.ends ? 2 : 0);
    EXPECT_EQ(s.obj("RedScreen").active_self(), c.ends);
    EXPECT_FLOAT_EQ(s.image("Bar").fill_amount(), c.ends ? 0.0f : reserve(s) / 100);
  }
}

TEST(SystemKillingReserve, DrainIsFlightSpeedOverConvertation) {
  RunScene s(kStill);
  s.anim().DoubleSpeed = 2;
  s.anim().speed = 1.5f;
  s.anim().Go = true;
  s.sk().Convertation = 4;
  s.step();  // drains 2/4 (this step's movement), the flight then sets 1.5 for the next
  EXPECT_FLOAT_EQ(reserve(s), 99.5f);
  s.step();
  EXPECT_FLOAT_EQ(reserve(s), 99.125f);
  EXPECT_FLOAT_EQ(field_of<float>(s.sk(), "SpeedDown"), 0.375f);
  EXPECT_FLOAT_EQ(s.image("Bar").fill_amount(), 0.99125f);
}

TEST(SystemKillingReserve, PenaltiesHaveNoLowerBound) {
  RunScene s(kStill);
  s.step();
  for (int i = 0; i < 3; ++i) s.sk().BadlySet();
  EXPECT_FLOAT_EQ(reserve(s), -20.0f);
  EXPECT_EQ(s.stars().Hits, 2);
  s.step();
  EXPECT_TRUE(end_reserve(s));
}

TEST(AddReservedTopUp, CapsAtHundredAndPulsesSeventeenFrames) {
  RunScene s(kStill);
  RectTransform& circle = component_of<RectTransform>(s.obj("Circle"), "RectTransform");
  reserve(s) = 80;
  s.step();
  EXPECT_FLOAT_EQ(circle.width(), 80.0f);  // no pulse before a top-up
  s.obj("RoomA").set_active(true);         // TopUp30 starts in the next frame
  s.step();
  EXPECT_FLOAT_EQ(reserve(s), 100.0f);
  EXPECT_EQ(s.sk().ReserveAdd, 0.0f);
  EXPECT_FLOAT_EQ(circle.width(), 98.5f);  // set to 100 and shrunk once in the same frame
  EXPECT_EQ(field_of<int32_t>(s.sk(), "AddActive"), -1);
  s.step(16);
  EXPECT_FLOAT_EQ(circle.width(), 74.5f);
  EXPECT_EQ(field_of<int32_t>(s.sk(), "AddActive"), -1);
  s.step();
  EXPECT_FLOAT_EQ(circle.width(), 74.5f);
  EXPECT_EQ(field_of<int32_t>(s.sk(), "AddActive"), 0);
  s.step(5);
  EXPECT_FLOAT_EQ(circle.width(), 74.5f);
  EXPECT_EQ(s.error_count(), 0);
}

TEST(AddReservedTopUp, SeveralStartingInOneFrameEachAddAndRestartThePulseOnce) {
  RunScene s(kStill);
  RectTransform& circle = component_of<RectTransform>(s.obj("Circle"), "RectTransform");
  s.obj("RoomA").set_active(true);
  s.step(6);  // mid-pulse: 100 - 6 x 1.5
  EXPECT_FLOAT_EQ(circle.width(), 91.0f);
  reserve(s) = 50;
  s.obj("RoomB").set_active(true);  // TopUp7 and TopUp2
  s.step();
  EXPECT_FLOAT_EQ(reserve(s), 59.0f);
  EXPECT_FLOAT_EQ(circle.width(), 98.5f);
  // A top-up counts once: nothing is added again later.
  s.step(30);
  EXPECT_FLOAT_EQ(reserve(s), 59.0f);
}

TEST(SystemKillingHud, ProgressPercent) {
  struct Case {
    float max_distance;
    float shift;    // ResetFloatAdd
    float start_z;  // camera z at load
    int steps;
    const char* text;
  } cases[] = {
      {100, 0, 0, 1, "Go!"},  // 0% in the first step: the designer's text stays
      {100, 0, 0, 2, "1%"},    {100, 0, 0, 58, "57%"},
      {20, 0, 0, 31, "150%"},   // beyond MaxDistance
      {100, 50, 0, 1, "50%"},   // the shift counts toward the distance
      {100, 0, -10, 5, "Go!"},  // negative progress shows as 0
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("expect ") + c.text);
    RunScene s(kStill);
    s.sk().MaxDistance = c.max_distance;
    s.sk().ResetFloatAdd = c.shift;
    s.anim().speed = 1;
    s.anim().DoubleSpeed = 1;
    s.cam().set_position({0, 1, c.start_z});
    s.step(c.steps);
    EXPECT_EQ(s.text("Percent").text, c.text);
  }
}

TEST(SystemKillingHud, PercentTextIsWrittenOnlyWhenThePercentChanges) {
  RunScene s(kStill);
  s.sk().MaxDistance = 1000;
  s.anim().speed = 1;
  s.anim().DoubleSpeed = 1;
  s.step(12);  // z 11: 1.1%
  EXPECT_EQ(s.text("Percent").text, "1%");
  s.text("Percent").text = "changed";
  s.step();  // z 12: still 1%
  EXPECT_EQ(s.text("Percent").text, "changed");
  s.step(9);  // z 21
  EXPECT_EQ(s.text("Percent").text, "2%");
}

TEST(SystemKillingHud, WarningShowsBelowTwentyFive) {
  struct Case {
    float reserve;
    bool shown;
  } cases[] = {{25.0f, false}, {24.99f, true}, {0.51f, true}, {60.0f, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE("reserve " + std::to_string(c.reserve));
    RunScene s(kStill);
    reserve(s) = c.reserve;
    s.step();
    EXPECT_EQ(s.obj("Warning").active_self(), c.shown);
    EXPECT_FLOAT_EQ(s.image("Warning").color.a, c.shown ? 0.1f : 0.0f);
  }
}

TEST(SystemKillingHud, WarningBlinksAndResumesWhereItStopped) {
  RunScene s(kStill);
  Image& warning = s.image("Warning");
  reserve(s) = 20;
  s.step(10);  // brightening by 0.1 per step
  EXPECT_NEAR(warning.color.a, 1.0f, 1e-5);
  EXPECT_EQ(field_of<int32_t>(s.sk(), "NoLoopPoint"), 0);
  s.step();  // full: turns and dims in the same step
  EXPECT_EQ(field_of<int32_t>(s.sk(), "NoLoopPoint"), 1);
  EXPECT_NEAR(warning.color.a, 0.9f, 1e-5);
  // Dims to 0 or below, then one step with no change that turns it back.
  int dim_steps = 0;
  while (warning.color.a > 0 && dim_steps < 20) {
    s.step();
    ++dim_steps;
  }
  EXPECT_LE(dim_steps, 10);
  EXPECT_EQ(field_of<int32_t>(s.sk(), "NoLoopPoint"), 1);
  float low = warning.color.a;
  s.step();
  EXPECT_EQ(warning.color.a, low);
  EXPECT_EQ(field_of<int32_t>(s.sk(), "NoLoopPoint"), 0);
  s.step(3);
  EXPECT_NEAR(warning.color.a, low + 0.3f, 1e-5);

  // Above 25 the warning hides and keeps its blink; below again it resumes.
  reserve(s) = 30;
  s.step();
  EXPECT_FALSE(s.obj("Warning").active_self());
  EXPECT_NEAR(warning.color.a, low + 0.3f, 1e-5);
  reserve(s) = 20;
  s.step();
  EXPECT_TRUE(s.obj("Warning").active_self());
  EXPECT_NEAR(warning.color.a, low + 0.4f, 1e-5);
}

}  // namespace
}  // namespace tf::test
