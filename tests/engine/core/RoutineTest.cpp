// Timed routines: immediate first steps, waits in game time and frames, order, ending and
// stopping.
#include <gtest/gtest.h>

#include "Recorder.h"
#include "engine/core/Errors.h"

namespace tf::test {
namespace {

using Lines = std::vector<std::string>;

// A world with one object O and its recorder. Members are initialised in order after the base, so
// the world exists before o, and o before r. One step is run and its log dropped, so a test's log
// starts with what the test itself causes.
struct RoutineWorld : RecWorld {
  Object& o = world.create_object("O");
  Recorder& r = o.add<Recorder>();
  RoutineWorld() {
    world.run_steps(1);
    log().take();
  }
  // Makes a step that logs "O.<s>". The text is copied but the fixture is held by pointer, so the
  // step must not run after the fixture is gone.
  std::function<void()> note(const std::string& s) {
    return [this, s] { r.note(s); };
  }
};

TEST(Routine, FirstStepsRunAtOnceUpToTheFirstWait) {
  RoutineWorld t;
  t.r.start_routine("seq", Routine()
                               .then(t.note("a"))
                               .check([] { return true; })
                               .then(t.note("b"))
                               .wait(0)
                               .then(t.note("c")));
  // Both lines are there before any frame has run: start_routine itself runs the steps up to the
  // first wait, and a check that holds does not pause. Even wait(0) is a wait, so "c" is left for
  // the next step and the routine stays registered until then.
  EXPECT_EQ(t.log().take(), (Lines{"O.a", "O.b"}));
  EXPECT_TRUE(t.world.has_routine(t.r, "seq"));
  t.world.run_steps(1);
  EXPECT_EQ(t.log().only({"c"}), Lines{"O.c"});
  EXPECT_FALSE(t.world.has_routine(t.r, "seq"));
}

TEST(Routine, WaitsCountGameTime) {
  // Frames of one 0.02 s step; the routine is started in update().
  struct Case {
    double seconds;
    double time_scale;
    int frames;  // frames after the starting one until the routine resumes
  };
  // A frame adds 0.02 times the time scale, and the routine resumes in the first frame that
  // reaches the wait. So 0.03 needs two frames (0.04), 0.1 at half speed needs ten of 0.01, and
  // 0.1 at double speed needs three of 0.04 (0.12). The 1.0 case adds up fifty steps, where
  // rounding must not cost an extra frame.
  for (Case c : {Case{0, 1, 1}, Case{0.01, 1, 1}, Case{0.02, 1, 1}, Case{0.03, 1, 2},
                 Case{0.1, 1, 5}, Case{1.0, 1, 50}, Case{0.1, 0.5, 10}, Case{0.1, 2, 3}}) {
    SCOPED_TRACE("wait " + std::to_string(c.seconds) + " at time scale " +
                 std::to_string(c.time_scale));
    RoutineWorld t;
    t.world.set_time_scale(c.time_scale);
    bool started = false;
    t.r.on["update"] = [&](Recorder& r) {
      // update() runs in every frame; the flag limits the test to a single start.
      if (started) return;
      started = true;
      r.start_routine("w", Routine().wait(c.seconds).then([&r] { r.note("resumed"); }));
    };
    int frames = 0;
    // This is the frame that starts the routine, and it is not counted. Its log is dropped, so a
    // resume in this same frame would go unseen and the loop below would run to its limit of 1000,
    // failing the comparison.
    t.world.frame(0.02);
    t.log().take();
    while (t.log().only({"resumed"}).empty() && frames < 1000) {
      t.world.frame(0.02);
      ++frames;
    }
    EXPECT_EQ(frames, c.frames);
  }
}

TEST(Routine, WaitStartedInStartCountsLikeOneStartedInUpdate) {
  RecWorld t;
  t.world.run_steps(2);
  for (const char* where : {"start", "update"}) {
    Recorder& r = t.world.create_object(where).add<Recorder>();
    // The object's name is also the name of the callback that starts its routine, so one loop
    // covers both cases. Clearing the hooks from inside one is possible because Recorder runs a
    // copy of the function.
    r.on[where] = [](Recorder& x) {
      if (x.world().has_routine(x, "w")) return;
      x.start_routine("w", Routine().wait(0.1).then([&x] { x.note("resumed"); }));
      x.on.clear();
    };
  }
  t.log().take();
  int frame = 0;
  std::map<std::string, int> resumed_at;
  while (resumed_at.size() < 2 && frame < 100) {
    t.world.frame(0.02);
    ++frame;
    // The log is emptied after each frame, so a line found here was written in the frame just
    // counted.
    for (const std::string& l : t.log().take())
      if (l.find(".resumed") != std::string::npos) resumed_at[l] = frame;
  }
  // The first frame runs both start() and update() and begins the waits; 0.1 s then takes five
  // more frames of 0.02 s, which makes six. A line that was never logged reads as 0 here.
  EXPECT_EQ(resumed_at["start.resumed"], 6);
  EXPECT_EQ(resumed_at["update.resumed"], 6);
}

TEST(Routine, WaitFrameResumesInTheNextFrame) {
  RoutineWorld t;
  t.r.start_routine(
      "f",
      Routine().then(t.note("0")).wait_frame().then(t.note("1")).wait_frame().then(t.note("2")));
  t.world.frame(0.0);  // a frame that adds no game time
  t.world.frame(0.5);  // a long frame still resumes only once
  t.world.frame(0.02);
  // "0" is logged by start_routine, before the first frame. Each resume then falls between two
  // update lines, whatever the length of the frame: wait_frame counts frames, not game time.
  EXPECT_EQ(t.log().only({"0", "1", "2", "update"}),
            (Lines{"O.0", "O.update", "O.1", "O.update", "O.2", "O.update"}));
}

TEST(Routine, ResumeInTheOrderStarted) {
  RecWorld t;
  World& w = t.world;
  Recorder& a = w.create_object("A").add<Recorder>();
  Recorder& b = w.create_object("B").add<Recorder>();
  Recorder& c = w.create_object("C").add<Recorder>();
  w.run_steps(1);
  t.log().take();
  // Started in the order C, A, B (not creation order); B's is started by C's first resume.
  c.start_routine("c", Routine()
                           .wait_frame()
                           .then([&] {
                             c.note("c1");
                             b.start_routine(
                                 "b", Routine().then([&] { b.note("b0"); }).wait_frame().then([&] {
                                   b.note("b1");
                                 }));
                           })
                           .wait(0.03)
                           .then([&] { c.note("c2"); }));
  a.start_routine("a", Routine().wait_frame().then([&] { a.note("a1"); }).wait(0.03).then([&] {
    a.note("a2");
  }));
  w.run_steps(3);
  // In the first step C resumes and starts B, whose "b0" runs at once inside C's step, before A
  // gets its turn. B waited from that step on, so "b1" comes alone in the second. The waits of
  // 0.03 s need two steps, so C and A resume in the third, still in the order they were started.
  EXPECT_EQ(t.log().only({"c1", "c2", "a1", "a2", "b0", "b1"}),
            (Lines{"C.c1", "B.b0", "A.a1", "B.b1", "C.c2", "A.a2"}));
}

TEST(Routine, CheckFalseEndsIt) {
  RoutineWorld t;
  int budget = 3;
  // A routine that re-arms itself each frame while the check holds.
  std::function<void()> arm = [&] {
    // The last step starts a new routine under the name of the one that is still running it, so
    // reusing a name from inside must work. The check reads the budget before lowering it: 3, 2
    // and 1 pass, 0 fails, which gives three ticks. The ten steps leave room for a tick too many
    // to show.
    t.r.start_routine(
        "loop",
        Routine().check([&] { return budget-- > 0; }).then(t.note("tick")).wait_frame().then([&] {
          arm();
        }));
  };
  arm();
  t.world.run_steps(10);
  EXPECT_EQ(t.log().only({"tick"}), (Lines{"O.tick", "O.tick", "O.tick"}));
  EXPECT_FALSE(t.world.has_routine(t.r, "loop"));

  t.r.start_routine("stop", Routine().check([] { return false; }).then(t.note("never")));
  t.world.run_steps(2);
  EXPECT_TRUE(t.log().only({"never"}).empty());
}

TEST(Routine, StoppedByDeactivationAndDestructionNotByDisabling) {
  struct Case {
    const char* what;
    std::function<void(RecWorld&, Object& parent, Object& o, Recorder& r)> act;
    bool keeps_running;
  };
  // Each action runs between two steps, while both routines are still waiting. Reactivating the
  // object in the second case shows that stopped routines do not come back with it.
  std::vector<Case> cases = {
      {"component disabled", [](RecWorld&, Object&, Object&, Recorder& r) { r.set_enabled(false); },
       true},
      {"object deactivated and reactivated",
       [](RecWorld&, Object&, Object& o, Recorder&) {
         o.set_active(false);
         o.set_active(true);
       },
       false},
      {"parent deactivated", [](RecWorld&, Object& p, Object&, Recorder&) { p.set_active(false); },
       false},
      {"object destroyed", [](RecWorld& t, Object&, Object& o, Recorder&) { t.world.destroy(o); },
       false},
      {"parent destroyed", [](RecWorld& t, Object& p, Object&, Recorder&) { t.world.destroy(p); },
       false},
      {"stop_routines", [](RecWorld&, Object&, Object&, Recorder& r) { r.stop_routines(); }, false},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    RecWorld t;
    Object& parent = t.world.create_object("P");
    Object& o = t.world.create_object("O", &parent);
    Recorder& r = o.add<Recorder>();
    t.world.run_steps(1);
    r.start_routine("timed", Routine().wait(0.04).then([&r] { r.note("timed"); }));
    r.start_routine("frame", Routine().wait_frame().then([&r] { r.note("frame"); }));
    c.act(t, parent, o, r);
    t.world.run_steps(5);
    // The frame wait ends in the first step and the 0.04 s wait in the second, so a surviving pair
    // logs in this order although "timed" was started first.
    Lines expected = c.keeps_running ? Lines{"O.frame", "O.timed"} : Lines{};
    EXPECT_EQ(t.log().only({"timed", "frame"}), expected);
    if (!c.keeps_running) {
      EXPECT_FALSE(t.world.has_routine(r, "timed"));
    }
  }
}

TEST(Routine, StartingOnAnInactiveObjectDoesNothing) {
  RoutineWorld t;
  t.o.set_active(false);
  // Not even the first step, which would normally run inside this call, may run. Activating the
  // object afterwards must not start the routine late.
  t.r.start_routine("x", Routine().then(t.note("ran")).wait_frame().then(t.note("again")));
  t.o.set_active(true);
  t.world.run_steps(3);
  EXPECT_TRUE(t.log().only({"ran", "again"}).empty());
}

TEST(Routine, StepRaisingAContentErrorEndsItAndIsLoggedOnce) {
  RoutineWorld t;
  Recorder& other = t.world.create_object("Other").add<Recorder>();
  t.world.run_steps(1);
  // Builds a routine that raises in the step after its wait, so the error comes up during a frame
  // and not inside start_routine. The "after" step must never be reached.
  auto failing = [&](const char* name) {
    return Routine()
        .then(t.note(std::string(name) + " before"))
        .wait_frame()
        .then([] { throw ContentError("Lives: index 3 outside an array of 3"); })
        .then(t.note(std::string(name) + " after"));
  };
  t.r.start_routine("fails", failing("first"));
  other.start_routine("keeps", Routine().wait(0.1).then([&] { other.note("still running"); }));
  t.world.run_steps(2);
  t.r.start_routine("fails", failing("second"));  // the same error again: not logged again
  t.world.run_steps(10);
  // The other routine needs five steps for its 0.1 s, so it resumes well after the first failure:
  // an error ends only the routine that raised it.
  EXPECT_EQ(t.log().only(
                {"first before", "first after", "second before", "second after", "still running"}),
            (Lines{"O.first before", "O.second before", "Other.still running"}));
  EXPECT_EQ(t.world.events().count("error", "Lives: index 3 outside an array of 3"), 1);
  // The sink, too, got one message for two failures. The text names the object, the component type
  // and the routine, so the content at fault can be found.
  ASSERT_EQ(t.errors.size(), 1u);
  EXPECT_NE(t.errors[0].find("O Recorder.fails"), std::string::npos) << t.errors[0];
  EXPECT_FALSE(t.world.has_routine(t.r, "fails"));

  // A check that raises ends its routine too.
  t.r.start_routine("check", Routine()
                                 .check([]() -> bool { throw ContentError("bad check"); })
                                 .then(t.note("after check")));
  // This check came before any wait, so it raised inside start_routine. The error was logged there
  // instead of reaching the caller, which would have ended the test.
  t.world.run_steps(2);
  EXPECT_TRUE(t.log().only({"after check"}).empty());
  EXPECT_EQ(t.world.events().count("error", "bad check"), 1);
}

TEST(Routine, OwnerDestroyedByItsOwnStepDoesNotResume) {
  RoutineWorld t;
  t.r.start_routine("self", Routine()
                                .wait_frame()
                                .then([&] { t.world.destroy(t.o); })
                                .wait_frame()
                                .then(t.note("next frame")));
  // The object goes in the first step; the two that follow give the second wait time to end, which
  // would show a routine outliving its owner.
  t.world.run_steps(3);
  EXPECT_TRUE(t.log().only({"next frame"}).empty());
  EXPECT_EQ(t.world.find("O"), nullptr);
}

}  // namespace
}  // namespace tf::test
