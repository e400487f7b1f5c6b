// The frame's phase order and the component lifecycle, observed as whole callback sequences.
#include <gtest/gtest.h>

#include "../content/TempContent.h"
#include "Recorder.h"
#include "engine/platform/PrefStore.h"
#include "engine/ui/Ui.h"
#include "engine/world/SceneBuilder.h"

namespace tf::test {
namespace {

using Lines = std::vector<std::string>;

// A full-screen UI element named `name` with a raycast-target image and a Recorder.
Recorder& add_ui_recorder(World& w, const std::string& name) {
  // Only the child object carries a Recorder, so the canvas never shows up in the log.
  Object& canvas = w.create_object(name + "Canvas");
  canvas.add<Canvas>();
  Object& o = w.create_object(name, &canvas);
  auto& rt = o.add<RectTransform>();
  // Anchors at the parent's two corners with zero extra size stretch the rect over the whole
  // canvas, so a press at any screen point used by the tests lands on it.
  rt.anchor_min = {0, 0};
  rt.anchor_max = {1, 1};
  rt.size = {0, 0};
  o.add<Image>();
  return o.add<Recorder>();
}

// Two frames are compared line by line. The first shows starts, one fixed step and updates; the
// second adds a press, a destruction from inside an update, a delayed destruction and a scene
// load.
TEST(Frame, PhasesRunInOrder) {
  RecWorld t;
  World& w = t.world;
  Recorder& a = w.create_object("A").add<Recorder>();
  w.create_object("B").add<Recorder>();
  Recorder& p = add_ui_recorder(w, "P");
  Object& c = w.create_object("C");
  c.add<Recorder>();
  Object& d = w.create_object("D");
  d.add<Recorder>();
  (void)p;
  // Adding a component to a live object wakes and enables it within the add call. Taking these
  // lines here leaves only frame callbacks for the comparisons below.
  EXPECT_EQ(t.log().take(), (Lines{"A.awake", "A.enable", "B.awake", "B.enable", "P.awake",
                                   "P.enable", "C.awake", "C.enable", "D.awake", "D.enable"}));

  // The routine's first part runs inside start_routine, so "A.r0" comes before "B.start". The part
  // after wait_frame resumes in the second frame, once all updates have run.
  a.on["start"] = [](Recorder& r) {
    r.start_routine(
        "r", Routine().then([&r] { r.note("r0"); }).wait_frame().then([&r] { r.note("r1"); }));
  };
  w.destroy(c, 0.05);  // due in the second frame (game time 0.02 + 0.05)
  // The draw line records which objects still exist when the frame is drawn. The scene has no name
  // yet in the first frame, hence "draw: D A"; after the load, both are gone and the line is
  // "draw:second".
  w.set_draw_hook([&t](World& world) {
    t.log().add("draw:" + world.scene_name() + (world.find("D") ? " D" : "") +
                (world.find("A") ? " A" : ""));
  });

  w.frame(0.02);
  EXPECT_EQ(t.log().take(),
            (Lines{"A.start", "A.r0", "B.start", "P.start", "C.start", "D.start", "A.fixed_update",
                   "B.fixed_update", "P.fixed_update", "C.fixed_update", "D.fixed_update",
                   "A.update", "B.update", "P.update", "C.update", "D.update", "draw: D A"}));

  // D is disabled inside the destroy call, before "A.after destroy" is written, and so gets no
  // update in this frame. The scene load is only requested here: B, P and C still update, and A's
  // routine still resumes, before the old scene goes.
  a.on["update"] = [&d](Recorder& r) {
    r.world().destroy(d);
    r.note("after destroy");
    r.world().load_scene("second");
  };
  // The press is handled between the last fixed step and the first update of the next frame.
  w.input().queue_press({270, 480});
  w.frame(0.05);  // two and a half steps
  EXPECT_EQ(t.log().take(),
            (Lines{"A.fixed_update", "B.fixed_update", "P.fixed_update", "C.fixed_update",
                   "D.fixed_update", "A.fixed_update", "B.fixed_update", "P.fixed_update",
                   "C.fixed_update", "D.fixed_update", "P.press", "A.update", "D.disable",
                   "A.after destroy", "B.update", "P.update", "C.update", "A.r1",
                   // end of frame: the due delayed destruction, then the scene load
                   "C.disable", "A.disable", "B.disable", "P.disable", "draw:second"}));
  EXPECT_TRUE(t.errors.empty()) << t.errors.front();
}

// A refers to C, which comes later in the text, so the reference can only be set at the first
// awake if all objects are made before any callback runs.
TEST(Frame, SceneIsBuiltCompletelyBeforeAwakeAndStartsComeNextFrame) {
  RecWorld t;
  // build() leaves the world empty when parsing reports errors, so the test stops here rather than
  // fail later in a lookup.
  ASSERT_EQ(t.build(R"({"objects": [
    {"name": "A", "components": [{"type": "Recorder", "target": "c"}],
     "children": [{"name": "B", "components": [{"type": "Recorder"}]}]},
    {"id": "c", "name": "C",
     "components": [{"type": "Recorder"}, {"type": "Recorder", "label": "C2"}]}
  ]})"),
            Lines{});
  // Fields (A's reference to the later object C) are in place before the first awake.
  EXPECT_EQ(t.rec("A").target.get(), &t.obj("C"));
  // Awake order follows the hierarchy depth first, then the order of components on an object: A,
  // its child B, then both recorders of C.
  EXPECT_EQ(t.log().only({"awake", "start"}), (Lines{"A.awake", "B.awake", "C.awake", "C2.awake"}));
  t.log().take();
  t.world.run_steps(1);
  EXPECT_EQ(t.log().only({"start"}), (Lines{"A.start", "B.start", "C.start", "C2.start"}));
  t.log().take();
  // Further frames must not repeat either callback.
  t.world.run_steps(3);
  EXPECT_TRUE(t.log().only({"start", "awake"}).empty());
}

// A new object wakes at once but gets no start, fixed_update or update until the next frame
// begins.
TEST(Frame, ObjectsCreatedInCallbacksStartInTheNextFrame) {
  RecWorld t;
  World& w = t.world;
  Recorder& spawner = w.create_object("Spawner").add<Recorder>();
  // Uses up the spawner's own start, so that it doesn't appear in the sequences below.
  w.run_steps(1);
  t.log().take();
  // Created during the first of two steps, and during update.
  int fixed_calls = 0;
  // The counter limits this to one object, since the hook runs in both steps of the frame.
  spawner.on["fixed_update"] = [&](Recorder& r) {
    if (++fixed_calls == 1) r.world().create_object("InStep").add<Recorder>();
  };
  spawner.on["update"] = [](Recorder& r) {
    r.world().create_object("InUpdate").add<Recorder>();
    // Erasing the entry that is running works because Recorder::hook calls a copy of the function.
    // It also keeps later updates from spawning more.
    r.on.erase("update");
  };
  // 0.04 s makes two steps of 0.02 s. InStep exists during the second one but gets no
  // fixed_update, because it has not started.
  w.frame(0.04);
  EXPECT_EQ(t.log().take(),
            (Lines{"Spawner.fixed_update", "InStep.awake", "InStep.enable", "Spawner.fixed_update",
                   "Spawner.update", "InUpdate.awake", "InUpdate.enable"}));
  spawner.on.clear();
  // Both objects start in creation order ahead of the fixed step, and then take part in the whole
  // frame.
  w.frame(0.02);
  EXPECT_EQ(t.log().take(),
            (Lines{"InStep.start", "InUpdate.start", "Spawner.fixed_update", "InStep.fixed_update",
                   "InUpdate.fixed_update", "Spawner.update", "InStep.update", "InUpdate.update"}));
}

TEST(Frame, TemplateCopyIsBuiltBeforeAwake) {
  RecWorld t;
  TemplateRef tmpl = RecWorld::make_template(R"({"objects": [
    {"name": "Root", "components": [{"type": "Recorder", "target": "leaf"}],
     "children": [{"id": "leaf", "name": "Leaf", "components": [{"type": "Recorder"}]}]}
  ]})");
  Recorder& host = t.world.create_object("Host").add<Recorder>();
  t.world.run_steps(1);
  t.log().take();
  Object* copy = nullptr;
  // The check on copy allows a single instance, as the update hook runs again in the last frame.
  host.on["update"] = [&](Recorder& r) {
    if (!copy) copy = r.world().instantiate(tmpl, {1, 2, 3}, Quat{});
  };
  t.world.run_steps(1);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->position(), (Vec3{1, 2, 3}));
  // The reference must lead to the leaf of this copy, so ids in the template are resolved anew
  // within each instance.
  EXPECT_EQ(copy->get<Recorder>()->target.get(), copy->children().at(0));
  // All objects of the copy wake before any is enabled. Objects built one by one in code instead
  // get awake and enable together.
  EXPECT_EQ(t.log().take(), (Lines{"Host.fixed_update", "Host.update", "Root.awake", "Leaf.awake",
                                   "Root.enable", "Leaf.enable"}));
  t.world.run_steps(1);
  EXPECT_EQ(t.log().only({"start"}), (Lines{"Root.start", "Leaf.start"}));
}

// ---- lifecycle ------------------------------------------------------------------------------

TEST(Lifecycle, DeactivatedInAwakeStartsOnlyWhenActivated) {
  // The flag makes the first recorder switch off its own object from awake, before anything on
  // that object has been enabled.
  RecWorld t;
  ASSERT_EQ(t.build(R"({"objects": [
    {"name": "Shy", "components": [{"type": "Recorder", "deactivate_in_awake": true},
                                   {"type": "Recorder", "label": "Shy2"}]}
  ]})"),
            Lines{});
  t.world.run_steps(5);
  // The object went inactive inside the first awake: its second component is not woken yet.
  EXPECT_EQ(t.log().take(), (Lines{"Shy.awake"}));
  EXPECT_FALSE(t.obj("Shy").active_self());

  // Activation first wakes what has not been woken, here only Shy2, and then enables both. Shy's
  // awake is not repeated.
  t.obj("Shy").set_active(true);
  EXPECT_EQ(t.log().take(), (Lines{"Shy2.awake", "Shy.enable", "Shy2.enable"}));
  t.world.run_steps(1);
  EXPECT_EQ(t.log().only({"awake", "start", "update"}),
            (Lines{"Shy.start", "Shy2.start", "Shy.update", "Shy2.update"}));
}

// Nothing under an inactive object is called, not even awake, until the object is switched on.
TEST(Lifecycle, InactiveObjectWakesWhenFirstActivated) {
  RecWorld t;
  ASSERT_EQ(t.build(R"({"objects": [
    {"name": "Off", "active": false, "components": [{"type": "Recorder"}],
     "children": [{"name": "Child", "components": [{"type": "Recorder"}]}]}
  ]})"),
            Lines{});
  t.world.run_steps(3);
  EXPECT_TRUE(t.log().lines.empty());
  // Child's own flag is on; it is the inactive parent that keeps it out of play.
  EXPECT_FALSE(t.obj("Child").active_in_hierarchy());

  t.obj("Off").set_active(true);
  // Activation at run time finishes one object before going down to its children, so Off is
  // enabled before Child wakes. A scene build wakes everything first.
  EXPECT_EQ(t.log().take(), (Lines{"Off.awake", "Off.enable", "Child.awake", "Child.enable"}));
  // Going off and on before the first frame leaves the start pending, and it still runs just once
  // below.
  t.obj("Off").set_active(false);
  t.obj("Off").set_active(true);  // awake only once
  EXPECT_EQ(t.log().take(), (Lines{"Off.disable", "Child.disable", "Off.enable", "Child.enable"}));
  t.world.run_steps(1);
  EXPECT_EQ(t.log().only({"start"}), (Lines{"Off.start", "Child.start"}));
}

// A disabled component on an active object does wake; only enable, start and the updates wait for
// it to be enabled.
TEST(Lifecycle, DisabledComponentStartsWhenEnabled) {
  RecWorld t;
  ASSERT_EQ(t.build(R"({"objects": [
    {"name": "A", "components": [{"type": "Recorder", "enabled": false}]}
  ]})"),
            Lines{});
  t.world.run_steps(3);
  EXPECT_EQ(t.log().take(), (Lines{"A.awake"}));
  t.rec("A").set_enabled(true);
  EXPECT_EQ(t.log().take(), (Lines{"A.enable"}));
  // Two frames are run to show that start comes once, ahead of the first fixed step.
  t.world.run_steps(2);
  EXPECT_EQ(t.log().take(),
            (Lines{"A.start", "A.fixed_update", "A.update", "A.fixed_update", "A.update"}));
}

TEST(Lifecycle, DisabledComponentStopsUpdatingButStillTakesPresses) {
  RecWorld t;
  Recorder& p = add_ui_recorder(t.world, "P");
  t.world.run_steps(1);
  t.log().take();

  p.set_enabled(false);
  // Full-screen P is hit at any point, so only its disabled state could keep the press away.
  t.world.input().queue_press({100, 100});
  t.world.run_steps(2);
  EXPECT_EQ(t.log().take(), (Lines{"P.disable", "P.press"}));
  EXPECT_EQ(p.pressed, 1);

  // Enabling it again brings back the updates without a second start.
  p.set_enabled(true);
  t.world.run_steps(1);
  EXPECT_EQ(t.log().take(), (Lines{"P.enable", "P.fixed_update", "P.update"}));
}

TEST(Lifecycle, DeactivatingAnObjectStopsItsChildren) {
  RecWorld t;
  World& w = t.world;
  Object& root = w.create_object("Root");
  root.add<Recorder>();
  Object& child = w.create_object("Child", &root);
  child.add<Recorder>();
  Object& grandchild = w.create_object("Grandchild", &child);
  grandchild.add<Recorder>();
  w.run_steps(1);
  t.log().take();

  // Disabling goes from the root downwards, and each component hears it once.
  root.set_active(false);
  w.run_steps(3);
  EXPECT_EQ(t.log().take(), (Lines{"Root.disable", "Child.disable", "Grandchild.disable"}));
  // active_self is the object's own flag and stays on; active_in_hierarchy also depends on every
  // ancestor.
  EXPECT_TRUE(child.active_self());
  EXPECT_FALSE(grandchild.active_in_hierarchy());

  // A child switched off on its own stays off when the root comes back.
  child.set_active(false);
  root.set_active(true);
  w.run_steps(1);
  EXPECT_EQ(t.log().take(), (Lines{"Root.enable", "Root.fixed_update", "Root.update"}));
  // Grandchild comes back together with Child because its own flag was never cleared. None of them
  // starts again.
  child.set_active(true);
  w.run_steps(1);
  EXPECT_EQ(t.log().take(),
            (Lines{"Child.enable", "Grandchild.enable", "Root.fixed_update", "Child.fixed_update",
                   "Grandchild.fixed_update", "Root.update", "Child.update", "Grandchild.update"}));
}

// Whatever combination of flags, parents and destruction decides whether a component is live, it
// must hear enable and disable strictly in turn.
TEST(Lifecycle, EnableAndDisableAlternate) {
  RecWorld t;
  World& w = t.world;
  Object& parent = w.create_object("Parent");
  Object& o = w.create_object("O", &parent);
  Recorder& r = o.add<Recorder>();
  // Every way of going live and not live, including redundant requests.
  std::vector<std::function<void()>> moves = {
      [&] { r.set_enabled(false); },
      [&] { r.set_enabled(false); },
      [&] { parent.set_active(false); },
      [&] { r.set_enabled(true); },
      [&] { o.set_active(false); },
      [&] { parent.set_active(true); },
      [&] { o.set_active(true); },
      [&] { o.set_parent(nullptr); },
      [&] { parent.set_active(false); },
      [&] { o.set_parent(&parent); },
      [&] { o.set_parent(nullptr); },
      [&] { w.run_steps(1); },
      [&] { w.destroy(o); },
      [&] { w.run_steps(1); },
  };
  for (auto& m : moves) m();
  // The first line is the enable from adding the recorder, the second the disable from the first
  // move. If the redundant second move also wrote a disable, it would land at index 2, where an
  // enable is expected.
  Lines seen = t.log().only({"enable", "disable"});
  ASSERT_FALSE(seen.empty());
  for (std::size_t i = 0; i < seen.size(); ++i)
    EXPECT_EQ(seen[i], i % 2 == 0 ? "O.enable" : "O.disable") << "at " << i;
  // Destroying O must leave the component disabled, so the list cannot end on an enable.
  EXPECT_EQ(seen.back(), "O.disable");
}

TEST(Lifecycle, StartRunsOnceAndOnlyWhileLive) {
  RecWorld t;
  World& w = t.world;
  Object& o = w.create_object("O");
  Recorder& r = o.add<Recorder>();
  // Start is held back in two ways in turn: first by the inactive object, then by the disabled
  // component on an active object.
  o.set_active(false);
  w.run_steps(2);
  r.set_enabled(false);
  o.set_active(true);
  w.run_steps(2);
  EXPECT_FALSE(r.started());
  r.set_enabled(true);
  w.run_steps(1);
  // Once started, neither kind of switching off and on may bring a second start.
  o.set_active(false);
  o.set_active(true);
  r.set_enabled(false);
  r.set_enabled(true);
  w.run_steps(2);
  EXPECT_EQ(t.log().only({"awake", "start"}), (Lines{"O.awake", "O.start"}));
}

// Lists that grow during a walk would break one that holds iterators into them, so new components
// and children are added from inside the callbacks of that very walk.
TEST(Lifecycle, CallbacksMayAddComponentsAndChildrenWhileStateChanges) {
  RecWorld t;
  World& w = t.world;
  Object& root = w.create_object("Root");
  Object& o = w.create_object("O", &root);
  Recorder& first = o.add<Recorder>();
  o.add<Recorder>();
  for (int i = 0; i < 6; ++i) w.create_object("C" + std::to_string(i), &o).add<Recorder>();
  // The hooks are set after the first enable, so they first run in the off and on cycle below.
  Recorder& c0 = *o.children()[0]->get<Recorder>();
  // While the world walks O's components and children, their callbacks grow both lists.
  first.on["enable"] = [&](Recorder& self) {
    for (int i = 0; i < 8; ++i) self.object().add<Recorder>().label = "Extra" + std::to_string(i);
  };
  first.on["disable"] = [&](Recorder& self) { w.create_object("Late", &self.object()); };
  c0.on["enable"] = [&](Recorder&) { w.create_object("Kid", &o).add<Recorder>(); };
  root.set_active(false);
  root.set_active(true);
  w.run_steps(1);
  // Two recorders made at first and eight extras from the enable hook.
  EXPECT_EQ(o.components().size(), 10u);
  // Six C children, one Late from the disable hook and one Kid from C0's enable hook.
  EXPECT_EQ(o.children().size(), 8u);
  for (auto& c : o.components()) EXPECT_TRUE(c->is_live() && c->started());
  // Late has no Recorder, hence the null check.
  for (Object* ch : o.children()) {
    Recorder* r = ch->get<Recorder>();
    EXPECT_TRUE(!r || r->is_live()) << ch->name();
  }
  // Destroying the root runs the disable hook again, which makes another Late in the middle of the
  // teardown. That one has to go too.
  w.destroy(root);
  w.run_steps(1);
  EXPECT_TRUE(w.objects().empty());
}

TEST(Lifecycle, TearingDownTheWorldDisablesEveryLiveComponent) {
  // Declared outside the block because the hooks write to it while the world is being destroyed;
  // the world's own call log cannot be read after that.
  std::vector<std::string> seen;
  {
    RecWorld t;
    for (const char* name : {"A", "B"}) {
      Recorder& r = t.world.create_object(name).add<Recorder>();
      r.on["disable"] = [&seen](Recorder& self) {
        seen.push_back(self.name());
        // Objects made while the world goes down are torn down with it.
        self.world().create_object("Spawned").add<Recorder>();
      };
    }
    t.world.create_object("Off").add<Recorder>().set_enabled(false);
  }
  EXPECT_EQ(seen, (Lines{"A", "B"}));
}

TEST(Lifecycle, ObjectActivatedWhileASceneIsBuiltWakesBeforeItIsEnabled) {
  // An instance that switches on a template object that the template leaves off.
  TempContent dir({
      {"index.json", R"({"scenes": {}})"},
      {"templates/off.json",
       R"({"name": "Off", "active": false, "components": [{"type": "Recorder"}],
           "children": [{"id": "kid", "name": "Kid", "active": false,
                         "components": [{"type": "Recorder"}]}]})"},
  });
  // The template exists only in the temporary directory, so this test needs its own Content. It is
  // declared before the world and therefore outlives it.
  Content content(dir.root(), recorder_registry());
  World w;
  SceneBuilder& builder = attach_content(w, content);
  // The instance switches on the template's root directly and its child through an override keyed
  // by the child's id.
  auto parsed = content.parse_scene("scenes/s.json", R"({"objects": [
    {"template": "templates/off.json", "active": true, "overrides": {"kid": {"active": true}}}
  ]})");
  std::shared_ptr<const SceneDef> def = parsed.value();
  const std::vector<std::string>& errs = parsed.errors();
  ASSERT_EQ(errs, Lines{});
  builder.build_scene("scenes/s.json", *def);
  // Overrides are in place before any callback, so both objects follow the scene build order, with
  // every awake ahead of the first enable.
  EXPECT_EQ(call_log(w).take(), (Lines{"Off.awake", "Kid.awake", "Off.enable", "Kid.enable"}));
  w.run_steps(1);
  EXPECT_EQ(call_log(w).only({"start"}), (Lines{"Off.start", "Kid.start"}));
}

// Being disabled stops the updates only. An inactive object, in contrast, takes no part in physics
// at all.
TEST(Lifecycle, PhysicsEventsAndPressesReachDisabledComponents) {
  RecWorld t;
  ASSERT_EQ(t.build(R"({"objects": [
    {"name": "Camera", "position": [0, 0, -10], "components": [{"type": "Camera"}]},
    {"name": "Gate", "components": [{"type": "BoxCollider", "is_trigger": true},
                                    {"type": "Recorder", "enabled": false}]},
    {"name": "Mover", "position": [0, 5, 0],
     "components": [{"type": "RigidBody", "is_kinematic": true}, {"type": "BoxCollider"},
                    {"type": "Recorder", "enabled": false}]},
    {"name": "Floor", "position": [20, 0, 0], "scale": [10, 1, 10],
     "components": [{"type": "BoxCollider"}, {"type": "Recorder", "enabled": false}]},
    {"name": "Ball", "position": [20, 2, 0],
     "components": [{"type": "RigidBody"}, {"type": "SphereCollider"},
                    {"type": "Recorder", "enabled": false}]},
    {"name": "Off", "active": false, "position": [0, 5, 0],
     "components": [{"type": "BoxCollider", "is_trigger": true}, {"type": "Recorder"}]}
  ]})"),
            Lines{});
  Object& mover = t.obj("Mover");
  t.world.run_steps(1);
  t.log().take();
  // The kinematic box moves down through the trigger at the origin; the ball falls on the floor.
  for (int i = 0; i < 60; ++i) {
    // Sixty steps of 0.25 take the mover from y = 5 to y = -10, through the gate and well clear of
    // it before the press.
    mover.set_position(mover.position() - Vec3{0, 0.25f, 0});
    t.world.run_steps(1);
  }
  t.world.input().queue_press({270, 480});  // the screen centre: straight at the gate
  t.world.run_steps(1);
  Lines log = t.log().take();
  auto count = [&](const std::string& line) { return std::count(log.begin(), log.end(), line); };
  // Entering is reported once to each side, not once per step of overlap.
  EXPECT_EQ(count("Gate.trigger(Mover)"), 1);
  EXPECT_EQ(count("Mover.trigger(Gate)"), 1);
  EXPECT_EQ(count("Ball.collision(Floor)"), 1);
  EXPECT_EQ(count("Floor.collision(Ball)"), 1);
  EXPECT_EQ(count("Gate.press"), 1);
  // Searching for "update" catches fixed_update as well. Off sits exactly where the mover starts,
  // so it would have logged a trigger if its collider were in play.
  for (const std::string& l : log) {
    EXPECT_EQ(l.find("update"), std::string::npos) << l;
    EXPECT_EQ(l.find("Off."), std::string::npos) << l;
  }
}

TEST(Frame, TheEventLogOfAPlayerKeepsAWindowOfTheLatestEvents) {
  World w;
  w.events().set_window(3);
  auto details = [](const auto& events) {
    Lines out;
    for (const Event& e : events) out.push_back(e.detail);
    return out;
  };
  // Five events against a window of three: "0" and "1" are dropped, which is the count of 2 below.
  for (int i = 0; i < 5; ++i) w.log_event("sound", std::to_string(i));
  EXPECT_EQ(details(w.events().all()), (Lines{"2", "3", "4"}));
  EXPECT_EQ(w.events().dropped(), 2u);
  // Taking the new ones: those still kept, once each, however many went by in between.
  EXPECT_EQ(details(w.events().take_new()), (Lines{"2", "3", "4"}));
  w.log_event("sound", "5");
  EXPECT_EQ(details(w.events().take_new()), (Lines{"5"}));
  // Four events arrive since the last take, one more than fits, so "6" is gone before it can be
  // taken.
  for (int i = 6; i < 10; ++i) w.log_event("sound", std::to_string(i));
  EXPECT_EQ(details(w.events().take_new()), (Lines{"7", "8", "9"}));
  EXPECT_TRUE(w.events().take_new().empty());
  // Ten events have been logged by now, but count covers only those still in the window.
  EXPECT_EQ(w.events().count("sound"), 3);
  // A long run stays within the window.
  for (int i = 0; i < 100000; ++i) w.log_event("sound", "again");
  EXPECT_EQ(w.events().all().size(), 3u);

  // Without a window (the runner, tests) every event is kept.
  World all;
  // Twice the player's window is logged, so a limit applied by default would show up as a smaller
  // size.
  for (int i = 0; i < 2 * static_cast<int>(kPlayerEventWindow); ++i) all.log_event("sound", "x");
  EXPECT_EQ(all.events().all().size(), 2 * kPlayerEventWindow);
  EXPECT_EQ(all.events().take_new().size(), 2 * kPlayerEventWindow);
}

TEST(Frame, EveryPreferenceWriteAndDeleteIsAnEvent) {
  World w;
  // take_new hands out each event once, so every call sees only what was logged since the one
  // before.
  auto prefs_events = [&] {
    Lines out;
    for (const Event& e : w.events().take_new())
      if (e.kind == "prefs") out.push_back(e.detail);
    return out;
  };
  w.prefs().set_int("Best", 3);
  // Writing the same value again still counts as an event.
  w.prefs().set_int("Best", 3);
  w.prefs().delete_key("Best");
  EXPECT_EQ(prefs_events(), (Lines{"set Best 3", "set Best 3", "delete Best"}));
  w.set_prefs(std::make_unique<MemoryPrefs>());  // a store given later is heard as well
  w.prefs().set_int("Level1Distance", -7);
  EXPECT_EQ(prefs_events(), (Lines{"set Level1Distance -7"}));
}

}  // namespace
}  // namespace tf::test
