// Game time, the fixed-step accumulator and the time scale.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Recorder.h"
#include "engine/ui/Ui.h"

namespace tf::test {
namespace {

using Lines = std::vector<std::string>;

TEST(Time, FramesOfOneFixedStepRunExactlyOneStep) {
  // Steps that are not exact in binary, passed both as the world's own value and as a literal.
  for (double step : {0.02, 1.0 / 60.0, 1.0 / 30.0, 1.0 / 90.0, 0.0125, 0.1}) {
    // The world's own value may differ slightly from the literal, as time is kept in whole
    // nanoseconds. Both must give one step per frame.
    for (bool literal : {false, true}) {
      SCOPED_TRACE("step " + std::to_string(step) + (literal ? " literal" : " world value"));
      World w;
      w.set_fixed_step(step);
      double dt = literal ? step : w.fixed_step();
      // Any shortfall per frame would add up over 5000 frames until one of them ran no step, or
      // two.
      for (int i = 1; i <= 5000; ++i) {
        w.frame(dt);
        if (w.physics_step_count() != static_cast<uint64_t>(i)) {
          ADD_FAILURE() << "frame " << i << " ran to step " << w.physics_step_count();
          break;
        }
      }
      // Rounding is off by less than 1 ns per frame, so by less than 5e-6 s over 5000 frames,
      // within the tolerance.
      EXPECT_NEAR(w.game_time(), 5000 * step, 1e-5);  // whole nanoseconds per frame
    }
  }
}

// All cases run on the same world, each going on from the remainder of the one before, so their
// order matters. The remainder is a fraction of a step: 0.05 s gives two steps and 0.01 s left,
// which is 0.5; another 0.05 s makes 0.06 s, three steps and nothing left.
TEST(Time, LeftoverTimeCarriesToTheNextFrame) {
  World w;
  struct Case {
    double dt;
    uint64_t steps_after;
    double remainder_after;
  };
  // 0.02 s steps.
  for (Case c : {Case{0.05, 2, 0.5}, Case{0.05, 5, 0.0}, Case{0.01, 5, 0.5}, Case{0.01, 6, 0.0},
                 Case{0.0, 6, 0.0}, Case{0.1, 11, 0.0}, Case{0.039, 12, 0.95}}) {
    w.frame(c.dt);
    EXPECT_EQ(w.physics_step_count(), c.steps_after) << "after a frame of " << c.dt;
    EXPECT_NEAR(w.step_remainder(), c.remainder_after, 1e-9) << "after a frame of " << c.dt;
  }
}

TEST(Time, LongFramesAreCappedSoOneFrameDoesBoundedWork) {
  struct Case {
    const char* name;
    double fixed_step, time_scale, dt;
    uint64_t steps;
    double game_time;
  };
  // The cap applies to the frame time before scaling. Five steps of 0.02 s fill it at scale 1, and
  // at scale 100 the same frame gives 500 steps. With the tiny step the limit on steps is reached
  // first, yet game time still advances by the full cap.
  const double cap = World::kMaxFrameTime;
  const Case cases[] = {
      {"huge dt counts as the longest frame", 0.02, 1, 1e300, 5, cap},
      {"dt just past the cap", 0.02, 1, 0.25, 5, cap},
      {"largest time scale", 0.02, 100, 1e300, 500, cap * 100},
      {"tiny fixed step hits the step cap", 1e-6, 1, 1, World::kMaxStepsPerFrame, cap},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    World w;
    w.set_fixed_step(c.fixed_step);
    w.set_time_scale(c.time_scale);
    w.frame(c.dt);
    EXPECT_EQ(w.physics_step_count(), c.steps);
    EXPECT_NEAR(w.game_time(), c.game_time, 1e-9);
    EXPECT_NEAR(w.real_time(), cap, 1e-9) << "real time is capped alike, whatever the scale";
    EXPECT_LT(w.step_remainder(), 1.0) << "dropped steps do not pile up for the next frame";
    // Dividing by the scale gives a frame worth one step. The bound allows one more for a leftover
    // fraction, but no catching up on dropped steps.
    w.frame(c.fixed_step / c.time_scale);  // one step of game time
    EXPECT_LE(w.physics_step_count(), c.steps + 2);
  }
}

TEST(Time, TimeScaleZeroFreezesStepsAndWaitsButNotFrames) {
  RecWorld t;
  World& w = t.world;
  Object& canvas = w.create_object("Canvas");
  canvas.add<Canvas>();
  Object& ui = w.create_object("Ui", &canvas);
  auto& rt = ui.add<RectTransform>();
  rt.anchor_min = {0, 0};
  rt.anchor_max = {1, 1};
  rt.size = {0, 0};
  ui.add<Image>();
  Recorder& r = ui.add<Recorder>();
  Object& doomed = w.create_object("Doomed");
  // Gets the start out of the way and brings the step count to 1, which must hold while time is
  // frozen.
  w.run_steps(1);
  r.start_routine("wait", Routine().wait(0.05).then([&] { r.note("waited"); }));
  r.start_routine("frame", Routine().wait_frame().then([&] { r.note("next frame"); }));
  // Falls due at the same game time as the routine's wait, 0.02 + 0.05 = 0.07 s.
  w.destroy(doomed, 0.05);
  t.log().take();

  w.set_time_scale(0);
  double time = w.game_time(), real = w.real_time();
  w.input().queue_press({10, 10});
  // 200 frames of 0.02 s are 4 s of real time. Updates, the press and wait_frame depend on frames
  // and go on; fixed steps, timed waits and delayed destruction depend on game time and stand
  // still.
  w.run_frames(200, 0.02);
  EXPECT_EQ(w.physics_step_count(), 1u);
  EXPECT_EQ(w.game_time(), time);
  EXPECT_NEAR(w.real_time(), real + 4, 1e-9) << "real time goes on at time scale 0";
  EXPECT_EQ(w.delta_time(), 0.0);
  EXPECT_NE(w.find("Doomed"), nullptr);
  Lines log = t.log().take();
  EXPECT_EQ(std::count(log.begin(), log.end(), "Ui.update"), 200);
  EXPECT_EQ(std::count(log.begin(), log.end(), "Ui.fixed_update"), 0);
  EXPECT_EQ(std::count(log.begin(), log.end(), "Ui.press"), 1);
  EXPECT_EQ(std::count(log.begin(), log.end(), "Ui.next frame"), 1);
  EXPECT_EQ(std::count(log.begin(), log.end(), "Ui.waited"), 0);

  w.set_time_scale(1);
  // Two steps bring game time to 0.06 s, short of the 0.07 s due; the third reaches 0.08 s.
  w.run_steps(2);
  EXPECT_EQ(t.log().only({"waited"}), Lines{});
  EXPECT_NE(w.find("Doomed"), nullptr);
  w.run_steps(1);
  EXPECT_EQ(t.log().only({"waited"}), Lines{"Ui.waited"});
  EXPECT_EQ(w.find("Doomed"), nullptr);
}

TEST(Time, TimeScaleScalesSteps) {
  struct Case {
    double scale;
    int frames;
    uint64_t steps;
  };
  // At scale 0.5, 100 frames of 0.02 s make 1 s of game time, or 50 steps. A negative scale acts
  // as zero and never runs time backwards.
  for (Case c : {Case{0.5, 100, 50}, Case{0.25, 100, 25}, Case{2.0, 100, 200}, Case{0.1, 100, 10},
                 Case{-1.0, 10, 0}}) {
    World w;
    w.set_time_scale(c.scale);
    w.run_frames(c.frames, 0.02);
    EXPECT_EQ(w.physics_step_count(), c.steps) << "time scale " << c.scale;
    EXPECT_NEAR(w.game_time(), 0.02 * c.steps, 1e-9) << "time scale " << c.scale;
  }
}

TEST(Time, FixedStepSetting) {
  World w;
  EXPECT_DOUBLE_EQ(w.fixed_step(), 0.02);
  w.set_fixed_step(0.01);
  // 0.2 s in steps of 0.01 s makes 20 steps in 10 frames. run_steps then uses one frame per step,
  // giving 27 steps and 17 frames.
  w.run_frames(10, 0.02);
  EXPECT_EQ(w.physics_step_count(), 20u);
  w.run_steps(7);
  EXPECT_EQ(w.physics_step_count(), 27u);
  EXPECT_EQ(w.frame_count(), 17u);
}

TEST(Time, StartAndUpdateSeeTheFramesGameTime) {
  RecWorld t;
  World& w = t.world;
  w.run_steps(3);  // game time 0.06
  Recorder& r = w.create_object("O").add<Recorder>();
  // Game time is never negative here, so -1 would show that a hook did not run.
  double at_start = -1, at_update = -1;
  r.on["start"] = [&](Recorder& x) { at_start = x.world().game_time(); };
  r.on["update"] = [&](Recorder& x) { at_update = x.world().game_time(); };
  // Time advances before the callbacks, so start already sees 0.08 s rather than 0.06 s.
  w.frame(0.02);
  EXPECT_DOUBLE_EQ(at_start, at_update);
  EXPECT_NEAR(at_update, 0.08, 1e-12);
}

TEST(Time, NonFiniteTimesAreHarmless) {
  RecWorld t;
  World& w = t.world;
  Object& o = w.create_object("O");
  Recorder& r = o.add<Recorder>();
  Object& forever = w.create_object("Forever");
  w.run_steps(1);
  // An endless wait must neither finish nor be dropped, and the same goes for the endless delay on
  // the destroy below.
  r.start_routine("endless", Routine().wait(std::numeric_limits<double>::infinity()).then([&] {
    r.note("woke");
  }));
  w.destroy(forever, std::numeric_limits<double>::infinity());
  double inf = std::numeric_limits<double>::infinity(), nan = std::nan("");
  for (double dt : {nan, inf, -inf, -1.0}) w.frame(dt);  // frames that add no time
  EXPECT_EQ(w.physics_step_count(), 1u);
  EXPECT_NEAR(w.game_time(), 0.02, 1e-12);
  // A scale that is not a number becomes 0, and an infinite one is held to the largest scale, 100.
  w.set_time_scale(nan);
  EXPECT_EQ(w.time_scale(), 0.0);
  w.set_time_scale(inf);
  EXPECT_EQ(w.time_scale(), 100.0);
  w.set_time_scale(1);
  // Long frames push game time well on, so a wait wrongly cut to a short one would end here.
  w.run_frames(100, 1.0);
  EXPECT_TRUE(t.log().only({"woke"}).empty());
  EXPECT_NE(w.find("Forever"), nullptr);
  EXPECT_TRUE(w.has_routine(r, "endless"));
}

TEST(Time, SuspendedWorldDoesNothing) {
  RecWorld t;
  World& w = t.world;
  w.create_object("O").add<Recorder>();
  t.log().take();
  w.set_suspended(true);
  w.run_frames(10, 0.02);
  EXPECT_EQ(w.frame_count(), 0u);
  EXPECT_EQ(w.game_time(), 0.0);
  EXPECT_EQ(w.real_time(), 0.0);
  EXPECT_TRUE(t.log().lines.empty());
  w.set_suspended(false);
  // The pending start survives the suspension, and the ten skipped frames are not made up: a
  // single fixed step runs.
  w.run_steps(1);
  EXPECT_EQ(t.log().take(), (Lines{"O.start", "O.fixed_update", "O.update"}));
}

}  // namespace
}  // namespace tf::test
