// The tutorial messages (Lessons) and the tutorial count of glass targets (Crash), through the
// frame loop on the fixture scenes/tutorial/lessons.json: a controller "Tutorial" with its line
// and three texts (TimeTapBox 8), a tap box "TapCrate" in front of the camera, a UI button bound
// to the tap box's OnTouchDown, two counting glass targets and one that does not count.
// Frames are 0.02 s, one physics step each, so game time is exact.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/core/World.h"
#include "engine/ui/Ui.h"
#include "game/actions/ActionsFixture.h"
#include "game/actions/Crash.h"
#include "game/screens/ScreensTestSupport.h"
#include "game/tutorial/Lessons.h"

namespace tf::test {
namespace {

constexpr double kDt = 0.02;
constexpr float kEps = 1e-5f;

struct Tutorial : ActionsWorld {
  Tutorial() : ActionsWorld("scenes/tutorial/lessons.json") {}
  Lessons& ctl() { return get<Lessons>("Tutorial"); }
  int process() { return field_of<int32_t>(ctl(), "Process"); }
  Color line() { return get<Image>("Line").color; }
  Color text(const std::string& name) { return get<Text>(name).color; }
  bool active(const std::string& name) { return obj(name).active_self(); }
  bool waiting(const char* routine) { return world.has_routine(ctl(), routine); }
  void frame() { world.frame(kDt); }
  // Game time since the start-up (routines started there count from the first frame's time).
  double since_start() const { return world.game_time() - kDt; }
  // Runs frames until `done` holds (checked after each frame); the number of frames run, or -1.
  int until(const std::function<bool()>& done, int max = 5000) {
    for (int i = 1; i <= max; ++i) {
      frame();
      if (done()) return i;
    }
    return -1;
  }
  // Runs `n` frames that each step the line's alpha by `d` and checks how `text` follows it:
  // it takes the line's new colour (line-led) or the colour the line had before the frame
  // (text-led).
  void fade(int n, float d, const std::string& name, bool text_led) {
    for (int i = 1; i <= n; ++i) {
      SCOPED_TRACE(name + " fade frame " + std::to_string(i));
      const Color before = line();
      frame();
      const Color now = line();
      EXPECT_NEAR(now.a - before.a, d, kEps);
      EXPECT_EQ(now.r, before.r);
      EXPECT_EQ(now.g, before.g);
      EXPECT_EQ(now.b, before.b);
      const Color want = text_led ? before : now;
      const Color got = text(name);
      EXPECT_EQ(got.r, want.r);
      EXPECT_EQ(got.g, want.g);
      EXPECT_EQ(got.b, want.b);
      EXPECT_EQ(got.a, want.a);
    }
  }
  // Until message one is up (3 s of game time after the first frame).
  void to_message_one() {
    ASSERT_GT(until([&] { return active("Line"); }), 0);
    ASSERT_EQ(process(), 1);
  }
  void break_targets() {
    get<Crash>("Glass1").Doing();
    get<Crash>("Glass2").Doing();
  }
};

TEST(Lessons, WholeSequenceWithThePlayerActingInTime) {
  Tutorial t;
  World& w = t.world;

  // 3 s: the line and message one are enabled; the fade starts in the next frame.
  EXPECT_EQ(t.until([&] { return t.active("Line"); }), 151);
  EXPECT_NEAR(t.since_start(), 3.0, 1e-9);
  EXPECT_EQ(t.process(), 1);
  EXPECT_TRUE(t.active("TextP"));
  EXPECT_FALSE(t.active("TextT"));
  EXPECT_EQ(t.line().a, 0.0f);
  t.fade(20, 0.05f, "TextP", false);
  EXPECT_GE(t.line().a, 1.0f);
  // Up and waiting for two counting targets: no more fading.
  for (int i = 0; i < 30; ++i) t.frame();
  EXPECT_EQ(t.process(), 1);
  EXPECT_GE(t.line().a, 1.0f);
  EXPECT_LT(t.line().a, 1.01f);

  t.get<Crash>("Glass3").Doing();  // does not count
  t.get<Crash>("Glass1").Doing();
  t.get<Crash>("Glass1").Doing();  // already broken: counts once
  t.frame();
  EXPECT_EQ(t.ctl().Message, 1);
  EXPECT_EQ(t.process(), 1);
  t.get<Crash>("Glass2").Doing();
  t.frame();
  EXPECT_EQ(t.ctl().Message, 2);
  EXPECT_EQ(t.process(), 0);
  EXPECT_TRUE(t.waiting("TimePause4"));

  // 2 s later message one fades out with the line over 20 frames, then is disabled.
  double from = w.game_time();
  ASSERT_GT(t.until([&] { return t.process() == 2; }), 0);
  EXPECT_NEAR(w.game_time() - from, 2.0, 1e-9);
  t.fade(20, -0.05f, "TextP", false);
  EXPECT_TRUE(t.active("TextP"));
  t.frame();
  EXPECT_FALSE(t.active("TextP"));
  EXPECT_TRUE(t.active("Line"));
  EXPECT_EQ(t.process(), 0);
  EXPECT_LE(t.line().a, 0.0f);

  // TimeTapBox (8 s) after message one appeared: message two fades in and waits for a press.
  ASSERT_GT(t.until([&] { return t.active("TextT"); }), 0);
  EXPECT_NEAR(t.since_start(), 3.0 + 8.0, 1e-9);
  EXPECT_EQ(t.process(), 3);
  t.fade(20, 0.05f, "TextT", false);
  t.frame();
  EXPECT_EQ(t.process(), 4);
  for (int i = 0; i < 50; ++i) t.frame();
  EXPECT_EQ(t.process(), 4);

  // The press on the tap box: message two starts to fade out in the same frame, the text one
  // frame behind the line; 21 steps take the text to 0, the frame after swaps the texts.
  t.press_on("TapCrate");
  t.fade(1, -0.05f, "TextT", true);
  EXPECT_EQ(t.ctl().MessageBox, 1);
  EXPECT_EQ(t.process(), 6);
  t.fade(20, -0.05f, "TextT", true);
  EXPECT_TRUE(t.active("TextT"));
  t.frame();
  EXPECT_FALSE(t.active("TextT"));
  EXPECT_TRUE(t.active("TextG"));
  EXPECT_EQ(t.process(), 0);
  EXPECT_NEAR(t.line().a, -0.05f, kEps);  // the trailing text leaves the line one step below 0

  // 5 s later the closing message fades in from there (22 steps), stays 1 s, fades out (22
  // steps) and the tutorial switches itself off.
  from = w.game_time();
  ASSERT_GT(t.until([&] { return t.process() == 7; }), 0);
  EXPECT_NEAR(w.game_time() - from, 5.0, 1e-9);
  t.fade(22, 0.05f, "TextG", true);
  EXPECT_EQ(t.process(), 7);
  t.frame();
  EXPECT_EQ(t.process(), 0);
  EXPECT_GE(t.text("TextG").a, 1.0f);
  from = w.game_time();
  ASSERT_GT(t.until([&] { return t.process() == 8; }), 0);
  EXPECT_NEAR(w.game_time() - from, 1.0, 1e-9);
  t.fade(22, -0.05f, "TextG", true);
  EXPECT_TRUE(t.active("Tutorial"));
  t.frame();
  for (const char* gone : {"TextG", "Line", "Tutorial"}) EXPECT_FALSE(t.active(gone)) << gone;
  EXPECT_EQ(t.process(), 0);
  EXPECT_LE(t.text("TextG").a, 0.0f);

  // Over for good; the counters are kept.
  for (int i = 0; i < 600; ++i) t.frame();
  for (const char* gone : {"TextP", "TextT", "TextG", "Line", "Tutorial"})
    EXPECT_FALSE(t.active(gone)) << gone;
  EXPECT_EQ(t.ctl().Message, 2);
  EXPECT_EQ(t.ctl().MessageBox, 1);
  EXPECT_TRUE(t.errors.empty()) << t.errors.front();
  EXPECT_EQ(w.events().count("error"), 0u);
}

// Targets broken before message one shows, or while it fades in, count: the fade-out wait
// starts in the first frame that finds the line at 1.
TEST(Lessons, TargetsBrokenEarlyCountAsSoonAsMessageOneIsUp) {
  const int cases[] = {-50, 0, 10};  // frames after message one is enabled (< 0: before)
  for (int at : cases) {
    SCOPED_TRACE(at);
    Tutorial t;
    if (at < 0) {
      for (int i = 0; i < 151 + at; ++i) t.frame();
      t.break_targets();
    }
    t.to_message_one();
    if (at == 0) t.break_targets();
    for (int i = 1; i <= 20; ++i) {
      if (i == at) t.break_targets();
      t.frame();
      EXPECT_EQ(t.process(), 1);
    }
    EXPECT_FALSE(t.waiting("TimePause4"));
    t.frame();
    EXPECT_EQ(t.process(), 0);
    EXPECT_TRUE(t.waiting("TimePause4"));
    EXPECT_TRUE(t.errors.empty()) << t.errors.front();
  }
}

// Presses count whenever they come. One made while message one is up (here through the button
// bound to OnTouchDown) lets message two pass 3 -> 4 -> 6 in the frame after its fade-in.
TEST(Lessons, TapBoxPressedBeforeMessageTwoShows) {
  Tutorial t;
  t.to_message_one();
  t.break_targets();
  tap(t, "HintButton");
  EXPECT_EQ(t.ctl().MessageBox, 1);
  // Presses on the controller itself change nothing.
  t.ctl().on_press();
  t.ctl().OnTouchDown();
  EXPECT_EQ(t.ctl().MessageBox, 1);

  ASSERT_GT(t.until([&] { return t.active("TextT"); }), 0);
  t.fade(20, 0.05f, "TextT", false);
  const Color up = t.line();
  t.frame();
  EXPECT_EQ(t.process(), 6);
  EXPECT_EQ(t.text("TextT").a, up.a);  // the first text-led step
  EXPECT_NEAR(t.line().a, up.a - 0.05f, kEps);
  EXPECT_TRUE(t.errors.empty()) << t.errors.front();
}

// A tap box never fades or waits; each press counts.
TEST(Lessons, TapBoxOnlyCountsPresses) {
  Tutorial t;
  Lessons& box = t.get<Lessons>("TapCrate");
  t.frame();
  EXPECT_FALSE(t.world.has_routine(box, "iStart"));
  for (int i = 0; i < 3; ++i) {
    t.press_on("TapCrate");
    t.frame();
  }
  EXPECT_EQ(t.ctl().MessageBox, 3);
  EXPECT_EQ(box.MessageBox, 0);
  EXPECT_EQ(field_of<int32_t>(box, "Process"), 0);
  EXPECT_TRUE(t.errors.empty()) << t.errors.front();  // it has no line or texts to touch
}

// TimeTapBox runs out while message one is still up: message two is enabled anyway and message
// one stays at its colour. A fade-out wait still pending afterwards fades the line and message
// one out and leaves the sequence idle with message two enabled.
TEST(Lessons, TimeTapBoxRunningOutWhileMessageOneIsUp) {
  for (bool broken : {false, true}) {
    SCOPED_TRACE(broken ? "targets broken at 3.5 s" : "no targets");
    Tutorial t;
    t.ctl().TimeTapBox = 1;
    t.to_message_one();
    for (int i = 0; i < 25; ++i) t.frame();  // 3.5 s: faded in
    double pause4 = 0;
    if (broken) {
      t.break_targets();
      t.frame();
      EXPECT_EQ(t.process(), 0);
      pause4 = t.world.game_time();
    }
    ASSERT_GT(t.until([&] { return t.active("TextT"); }), 0);
    EXPECT_NEAR(t.since_start(), 4.0, 1e-9);
    EXPECT_EQ(t.process(), 3);
    EXPECT_TRUE(t.active("TextP"));
    EXPECT_GE(t.text("TextP").a, 1.0f);
    t.frame();  // the line is already up: no fade, straight on to waiting for a press
    EXPECT_EQ(t.process(), 4);
    EXPECT_EQ(t.text("TextT").a, 0.0f);

    if (!broken) {
      t.break_targets();  // read only while message one waits; now nothing
      for (int i = 0; i < 200; ++i) t.frame();
      EXPECT_EQ(t.process(), 4);
      EXPECT_TRUE(t.active("TextP"));
      continue;
    }
    ASSERT_GT(t.until([&] { return t.process() == 2; }), 0);
    EXPECT_NEAR(t.world.game_time() - pause4, 2.0, 1e-9);
    t.fade(20, -0.05f, "TextP", false);
    t.frame();
    EXPECT_FALSE(t.active("TextP"));
    EXPECT_EQ(t.process(), 0);
    t.press_on("TapCrate");
    for (int i = 0; i < 600; ++i) t.frame();
    EXPECT_EQ(t.process(), 0);
    EXPECT_TRUE(t.active("TextT"));
    EXPECT_TRUE(t.active("Tutorial"));
    EXPECT_TRUE(t.errors.empty()) << t.errors.front();
  }
}

// At time scale 0 the fades go on frame by frame while every wait stands still.
TEST(Lessons, FadesGoOnAtTimeScaleZeroWhileWaitsStandStill) {
  Tutorial t;
  World& w = t.world;
  for (int i = 0; i < 50; ++i) t.frame();
  w.set_time_scale(0);
  for (int i = 0; i < 1000; ++i) t.frame();
  EXPECT_FALSE(t.active("Line"));
  w.set_time_scale(1);
  t.to_message_one();
  EXPECT_NEAR(t.since_start(), 3.0, 1e-9);

  w.set_time_scale(0);
  t.fade(20, 0.05f, "TextP", false);
  t.break_targets();
  t.frame();
  EXPECT_EQ(t.process(), 0);
  for (int i = 0; i < 1000; ++i) t.frame();
  EXPECT_EQ(t.process(), 0);
  EXPECT_FALSE(t.active("TextT"));
  EXPECT_NEAR(t.since_start(), 3.0, 1e-9);

  w.set_time_scale(1);
  EXPECT_EQ(t.until([&] { return t.process() == 2; }), 100);  // the 2 s wait, from where it stood
}

}  // namespace
}  // namespace tf::test
