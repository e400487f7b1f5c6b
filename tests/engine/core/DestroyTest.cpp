// Deferred and delayed destruction, object handles and content errors met through them.
#include <gtest/gtest.h>

#include "Recorder.h"
#include "engine/core/Errors.h"

namespace tf::test {
namespace {

using Lines = std::vector<std::string>;

// Sends immediate and delayed destroy requests to a world and checks which callbacks, lookups and
// handles still work afterwards. Where a RecWorld is used, Recorder callbacks write lines to a
// shared log, and take() empties it so that the next check sees new lines only. A destroy request
// hides the object and disables its components at once, but a step has to run before the tests
// check the world's object list. Using a null handle inside a callback ends that callback and is
// recorded as an error naming the field.
TEST(Destroy, TakesEffectAtTheEndOfTheFrameAndStopsAtOnce) {
  RecWorld t;
  World& w = t.world;
  Object& o = w.create_object("O");
  Recorder& first = o.add<Recorder>();
  first.label = "O1";
  Recorder& second = o.add<Recorder>();
  second.label = "O2";
  Object& child = w.create_object("Child", &o);
  child.add<Recorder>();
  Object& keeper = w.create_object("Keeper");
  keeper.add<Recorder>();
  w.run_steps(1);
  t.log().take();

  bool still_there = false;
  first.on["update"] = [&](Recorder& r) {
    r.world().destroy(r.object());
    // The rest of the callback runs with the object intact; lookups no longer see it.
    still_there = r.object().name() == "O" && r.object().destroying();
    r.note(r.world().find("O") ? "found" : "gone from lookups");
  };
  w.run_steps(1);
  EXPECT_TRUE(still_there);
  // O2 and Child have a fixed_update line but no update line, because the destroy inside O1.update
  // disabled them before their turn. The three disable lines stand before "gone from lookups"
  // since destroy() runs those callbacks before it returns.
  EXPECT_EQ(t.log().take(), (Lines{"O1.fixed_update", "O2.fixed_update", "Child.fixed_update",
                                   "Keeper.fixed_update", "O1.update", "O1.disable", "O2.disable",
                                   "Child.disable", "O1.gone from lookups", "Keeper.update"}));
  std::vector<Object*> left = w.objects();
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(left[0], &keeper);
  EXPECT_EQ(w.find("Child"), nullptr);
  w.run_steps(2);
  EXPECT_EQ(t.log().only({"update"}), (Lines{"Keeper.update", "Keeper.update"}));
}

TEST(Destroy, ChildLeavesItsParent) {
  World w;
  Object& parent = w.create_object("Parent");
  Object& a = w.create_object("A", &parent);
  Object& b = w.create_object("B", &parent);
  w.create_object("Grandchild", &a);
  w.destroy(a);
  // The request covers descendants as well, before any frame has run.
  EXPECT_EQ(w.find("Grandchild"), nullptr);
  w.run_steps(1);
  ASSERT_EQ(parent.children().size(), 1u);
  EXPECT_EQ(parent.children()[0], &b);
  // Four objects were made; A and Grandchild go, Parent and B stay.
  EXPECT_EQ(w.objects().size(), 2u);
}

TEST(Destroy, ObjectsPutUnderADoomedParentGoWithIt) {
  World w;
  Object& doomed = w.create_object("Doomed");
  Object& outsider = w.create_object("Outsider");
  w.destroy(doomed);
  Object& late = w.create_object("Late", &doomed);  // created under it after the request
  outsider.set_parent(&doomed);                     // moved under it after the request
  (void)late;
  // Both objects joined Doomed after the request, so the removal has to cover the children it has
  // at the end of the frame, not those it had when destroy() was called.
  w.run_steps(1);
  EXPECT_TRUE(w.objects().empty());
  // The world must not hold objects whose parent is gone.
  w.run_steps(1);
  for (Object* o : w.objects()) EXPECT_EQ(o->parent(), nullptr);
}

TEST(Destroy, HandlesTurnNullAndRaiseContentErrors) {
  World w;
  Object& o = w.create_object("O");
  Recorder& rec = o.add<Recorder>();
  ObjRef ref(&o);
  // The field name becomes the prefix of the error text, as in "Target: missing object reference".
  ref.set_field_name("Target");
  Ref<Recorder> cref(&rec);
  cref.set_field_name("Counter");
  ASSERT_EQ(ref.get(), &o);
  ASSERT_EQ(cref.get(), &rec);
  // Kept to be tried again once another object occupies the same slot.
  ObjectHandle old = o.handle();
  w.destroy(o);
  EXPECT_FALSE(ref);
  EXPECT_FALSE(cref);
  EXPECT_EQ(cref.object(), nullptr);
  try {
    (void)ref->name();
    ADD_FAILURE() << "no error raised";
  } catch (const ContentError& e) {
    EXPECT_STREQ(e.what(), "Target: missing object reference");
  }
  try {
    (void)cref->amount;
    ADD_FAILURE() << "no error raised";
  } catch (const ContentError& e) {
    EXPECT_STREQ(e.what(), "Counter: missing component reference");
  }
  // The slot is reused by a new object: old handles stay null.
  w.run_steps(1);
  Object& fresh = w.create_object("Fresh");
  // An equal index proves that the slot was reused, so the index alone cannot tell the two objects
  // apart; resolve(old) must still give null rather than Fresh.
  EXPECT_EQ(fresh.handle().index, old.index);
  EXPECT_FALSE(ref);
  EXPECT_EQ(w.resolve(old), nullptr);
  EXPECT_FALSE(ObjRef());
  EXPECT_THROW((void)*ObjRef(), ContentError);
}

TEST(Destroy, DereferencingADestroyedRefEveryFrameLogsOneError) {
  RecWorld t;
  ASSERT_EQ(t.build(R"({"objects": [
    {"id": "t", "name": "Target"},
    {"name": "User", "components": [{"type": "Recorder", "target": "t"}]},
    {"name": "Bystander", "components": [{"type": "Recorder"}]}
  ]})"),
            Lines{});
  Recorder& user = t.rec("User");
  user.on["update"] = [](Recorder& r) {
    r.note("before");
    (void)r.target->position();
    r.note("after");
  };
  // The target is still alive in these two steps. Their lines are dropped by take() below, so the
  // counts of 50 cover only the frames after the destruction.
  t.world.run_steps(2);
  t.world.destroy(t.obj("Target"));
  t.log().take();
  t.world.run_steps(50);
  Lines log = t.log().take();
  // The hook runs in each of the 50 frames and is cut off at the dereference, hence 50 "before"
  // and no "after". Bystander is unaffected by the exception, and the repeated error is reported
  // once.
  EXPECT_EQ(std::count(log.begin(), log.end(), "User.before"), 50);
  EXPECT_EQ(std::count(log.begin(), log.end(), "User.after"), 0);
  EXPECT_EQ(std::count(log.begin(), log.end(), "Bystander.update"), 50);
  EXPECT_EQ(t.world.events().count("error"), 1);
  ASSERT_EQ(t.errors.size(), 1u);
  // The text is built from object name, component type, callback, field name and message.
  EXPECT_EQ(t.errors[0], "User Recorder.update: target: missing object reference");
}

TEST(Destroy, HandlesOfComponentsBuiltInCodeNameTheirField) {
  RecWorld t;
  Object& target = t.world.create_object("Target");
  Recorder& user = t.world.create_object("User").add<Recorder>();
  // Set from code, with neither scene JSON nor set_field_name(), yet the error below must still
  // name the field.
  user.target = &target;
  user.on["update"] = [](Recorder& r) { (void)r.target->name(); };
  t.world.run_steps(1);
  t.world.destroy(target);
  t.world.run_steps(2);
  EXPECT_EQ(t.errors, Lines{"User Recorder.update: target: missing object reference"});
}

TEST(Destroy, ErrorsOfDesignerArraysNameTheField) {
  RecWorld t;
  ASSERT_EQ(t.build(R"({"objects": [
    {"id": "a", "name": "A"},
    {"name": "User", "components": [{"type": "Recorder", "targets": ["a", null],
                                     "counts": [1, 2]}]}
  ]})"),
            Lines{});
  Recorder& user = t.rec("User");
  struct Case {
    std::function<void(Recorder&)> use;
    std::string error;
  };
  // targets holds A and a null, counts holds two numbers. at(1) is within bounds and fails only at
  // the arrow, while at(2) and at(-1) fail in the bounds check itself.
  std::vector<Case> cases = {
      {[](Recorder& r) { (void)r.targets.at(1)->name(); },
       "User Recorder.update: targets: missing object reference"},
      {[](Recorder& r) { (void)r.targets.at(2); },
       "User Recorder.update: targets: index 2 outside an array of 2"},
      {[](Recorder& r) { (void)r.counts.at(-1); },
       "User Recorder.update: counts: negative index outside an array of 2"},
  };
  for (const Case& c : cases) {
    user.on["update"] = c.use;
    t.errors.clear();
    // Three steps fail in the same way and still leave one entry.
    t.world.run_steps(3);
    EXPECT_EQ(t.errors, Lines{c.error});
  }
  EXPECT_EQ(user.targets.at(0).get(), &t.obj("A"));
}

TEST(Destroy, DelayedDestructionCountsGameTime) {
  struct Case {
    const char* what;
    std::vector<double> requests;  // seconds, in request order
    double time_scale;
    int frames;  // frames of 0.02 s until the object is gone
  };
  // The frame count is the delay divided by 0.02 times the time scale, rounded up: 0.1 s takes 5
  // frames, 0.05 s takes 3 (0.04 is short, 0.06 is enough) and 0.1 s at half scale takes 10. Of
  // two requests the earlier due time wins, in either order.
  for (Case c :
       {Case{"one request", {0.1}, 1, 5}, Case{"zero delay", {0}, 1, 0},
        Case{"earlier then later", {0.05, 1.0}, 1, 3},
        Case{"later then earlier", {1.0, 0.05}, 1, 3}, Case{"half time scale", {0.1}, 0.5, 10}}) {
    SCOPED_TRACE(c.what);
    World w;
    Object& o = w.create_object("O");
    w.set_time_scale(c.time_scale);
    for (double s : c.requests) w.destroy(o, s);
    // A zero delay hides the object within the call, so no frame is run.
    if (c.frames == 0) {
      EXPECT_EQ(w.find("O"), nullptr);
      continue;
    }
    int frames = 0;
    // The limit turns an object that never goes away into a failed check instead of an endless
    // loop.
    while (w.find("O") && frames < 1000) {
      w.frame(0.02);
      ++frames;
    }
    EXPECT_EQ(frames, c.frames);
  }
}

TEST(Destroy, DelayedDestructionStandsStillAtTimeScaleZero) {
  RecWorld t;
  Object& o = t.world.create_object("O");
  o.add<Recorder>();
  // The first step uses up 0.02 s of the delay, the 100 frames at scale zero use up nothing, and
  // the last step reaches 0.04 s.
  t.world.destroy(o, 0.04);
  t.world.run_steps(1);
  t.world.set_time_scale(0);
  t.world.run_frames(100, 0.02);
  EXPECT_NE(t.world.find("O"), nullptr);
  EXPECT_TRUE(t.log().only({"disable"}).empty());
  t.world.set_time_scale(1);
  t.world.run_steps(1);
  EXPECT_EQ(t.world.find("O"), nullptr);
  EXPECT_EQ(t.log().only({"disable"}), Lines{"O.disable"});
}

}  // namespace
}  // namespace tf::test
