// Templates and their instances, the scene manager and object lookups.
#include <gtest/gtest.h>

#include "../content/TempContent.h"
#include "Recorder.h"
#include "engine/core/Camera.h"
#include "engine/ui/Ui.h"
#include "game/GameTypes.h"
#include "support/TestWorld.h"

namespace tf::test {
namespace {

using Lines = std::vector<std::string>;

// Looks at direct children only and returns the first match, or null. Callers that use the result
// without a check rely on the fixture having that child.
Object* child_named(Object& o, const std::string& name) {
  for (Object* c : o.children())
    if (c->name() == name) return c;
  return nullptr;
}

// Loads a template from the test content and fills in both its path and its definition. A failed
// load throws the loader's own message, which fails the test with the reason instead of going on
// without a definition.
TemplateRef fixture_template(const std::string& path) {
  TemplateRef t;
  t.path = path;
  auto loaded = test_content().load_template(path);
  if (!loaded) throw std::runtime_error(loaded.error());
  t.def = loaded.value();
  return t;
}

// ---- templates ------------------------------------------------------------------------------

TEST(Template, EachCopyIsFreshAndResolvesItsOwnIds) {
  TestWorld t;
  TemplateRef label = fixture_template("templates/label.json");
  Object* first = t.world.instantiate(label, {1, 0, 0}, Quat{});
  // The first copy is changed on its root and on a child before the second is made. If copies
  // shared data with the template or with each other, the second would show these values.
  first->get<Text>()->text = "changed";
  first->get<RectTransform>()->size = {1, 1};
  child_named(*first, "Icon")->get<Image>()->color = {0, 0, 0, 0};
  Object& parent = t.world.create_object("Parent");
  parent.set_local_position({0, 10, 0});
  // The parent stands at y 10, so a position wrongly taken as local would put the copy at y 10
  // instead of 0.
  Object* second = t.world.instantiate(label, {2, 0, 0}, Quat::euler({0, 90, 0}), &parent);

  ASSERT_NE(second, first);
  EXPECT_EQ(second->get<Text>()->text, "hello");
  EXPECT_EQ(second->get<RectTransform>()->size, (Vec2{200, 50}));
  EXPECT_EQ(child_named(*second, "Icon")->get<Image>()->color, (Color{1, 1, 1, 1}));
  EXPECT_EQ(second->parent(), &parent);
  Vec3 p = second->position();
  EXPECT_NEAR(p.x, 2, 1e-5);
  EXPECT_NEAR(p.y, 0, 1e-5);  // the position given is a world position
  // Ids inside the template name objects of the same copy.
  EXPECT_EQ(child_named(*first, "Btn")->get<Button>()->target.get(), child_named(*first, "Icon"));
  // A target looked up by id across the whole world could land on the first copy's icon; each
  // button must point to the icon beside it.
  EXPECT_EQ(child_named(*second, "Btn")->get<Button>()->target.get(), child_named(*second, "Icon"));
  EXPECT_TRUE(t.errors.empty());
}

TEST(Template, InstancesInASceneTakeOverridesAndReferences) {
  TestWorld t;
  t.load("instances");
  Object& canvas = t.obj("Canvas");
  // Asserted, not just expected, because the next lines index the three children.
  ASSERT_EQ(canvas.children().size(), 3u);
  Object& a = *canvas.children()[0];
  Object& b = *canvas.children()[1];
  Object& card = *canvas.children()[2];
  Object& pointer = t.obj("Pointer");

  // Instance-level name, position and active; overrides of fields, names, active, position.
  EXPECT_EQ(a.name(), "LabelA");
  EXPECT_EQ(a.local_position(), (Vec3{1, 2, 3}));
  EXPECT_EQ(a.get<Text>()->text, "first");
  EXPECT_EQ(a.get<RectTransform>()->size, (Vec2{200, 50}));  // not overridden: template value
  // Found under its overridden name; the template calls this child "Icon", as the second instance
  // still shows.
  Object* icon_a = child_named(a, "IconA");
  ASSERT_NE(icon_a, nullptr);
  EXPECT_FALSE(icon_a->active_self());
  Object* btn_a = child_named(a, "Btn");
  ASSERT_NE(btn_a, nullptr);
  EXPECT_EQ(btn_a->local_position(), (Vec3{5, 0, 0}));
  EXPECT_EQ(btn_a->get<Button>()->target.get(), &pointer);  // override -> scene object
  EXPECT_EQ(btn_a->get<Button>()->component, "Image");      // other fields kept

  EXPECT_EQ(b.name(), "LabelB");
  EXPECT_FALSE(b.active_self());
  EXPECT_EQ(b.get<Text>()->text, "hello");
  Object* icon_b = child_named(b, "Icon");
  ASSERT_NE(icon_b, nullptr);
  // active_self is the object's own flag: the icon keeps true although its parent is inactive. The
  // button beside it has its target resolved all the same, so inactive instances are wired up too.
  EXPECT_TRUE(icon_b->active_self());
  EXPECT_EQ(child_named(b, "Btn")->get<Button>()->target.get(), icon_b);

  // A template holding an instance of another template.
  EXPECT_EQ(card.name(), "Card");
  Object* title = child_named(card, "Title");
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->get<Text>()->text, "card title");

  // References from the scene into instances: "instance/inner id".
  EXPECT_EQ(pointer.get<Button>()->target.get(), icon_a);
  EXPECT_EQ(child_named(pointer, "PointerB")->get<Button>()->target.get(), child_named(b, "Btn"));
  EXPECT_EQ(child_named(pointer, "PointerC")->get<Button>()->target.get(), title);
  EXPECT_TRUE(t.errors.empty());
  EXPECT_EQ(t.world.events().count("error"), 0);
}

// ---- the scene manager ----------------------------------------------------------------------

TEST(SceneManager, LoadTakesEffectAtTheEndOfTheFrameAndKeepsSurvivors) {
  TestWorld t;
  t.load("basic");
  EXPECT_EQ(t.world.scene_name(), "basic");
  EXPECT_EQ(t.world.scene_settings().fog_start, 10);
  Object& keeper = t.world.create_object("Keeper");
  Recorder& kr = keeper.add<Recorder>();
  Object& kept_child = t.world.create_object("KeptChild", &keeper);
  // Only the parent is marked. Its child is expected to survive with it, as the lookups after the
  // load check.
  keeper.set_survives_loads(true);
  Recorder& player = t.obj("Player").add<Recorder>();
  t.world.run_steps(1);
  call_log(t.world).take();

  std::string seen_in_update;
  player.on["update"] = [&](Recorder& r) {
    // This only asks for the load. The next line, in the same callback, still sees the old scene
    // name and finds Player, since the swap waits for the end of the frame.
    r.world().load_scene("second");
    seen_in_update = r.world().scene_name() + (r.world().find("Player") ? " Player" : "");
  };
  t.world.run_steps(1);
  EXPECT_EQ(seen_in_update, "basic Player");
  EXPECT_EQ(t.world.scene_name(), "second");
  EXPECT_EQ(t.world.find("Player"), nullptr);
  EXPECT_EQ(t.world.find("Main Camera"), nullptr);
  EXPECT_NE(t.world.find("Second"), nullptr);
  EXPECT_EQ(t.world.find("Keeper"), &keeper);
  EXPECT_EQ(t.world.find("KeptChild"), &kept_child);
  EXPECT_EQ(t.world.events().count("scene", "second"), 1);

  t.world.run_steps(2);
  // The first four lines are the step that asks for the load, run to its end in the old scene.
  // Player is then disabled as its scene goes, and the last two steps belong to Keeper alone.
  // Keeper logs no disable and no second awake or start: it is carried over, not rebuilt. It comes
  // before Player because its recorder was added first, although Player's object is older.
  EXPECT_EQ(call_log(t.world).take(),
            (Lines{"Keeper.fixed_update", "Player.fixed_update", "Keeper.update", "Player.update",
                   "Player.disable", "Keeper.fixed_update", "Keeper.update", "Keeper.fixed_update",
                   "Keeper.update"}));
  EXPECT_TRUE(kr.is_live());
}

TEST(SceneManager, UnknownSceneNamesLeaveTheSceneAsItWas) {
  TestWorld t;
  t.load("basic");
  std::size_t count = t.world.objects().size();
  // Names are keys of the content index and must match exactly: paths, a file name with its
  // extension, other capitals and the empty name are all refused.
  for (const char* name : {"nope", "../x", "../content/scenes/basic", "/etc/passwd",
                           "scenes/basic.json", "Basic", ""}) {
    SCOPED_TRACE(name);
    std::string err = t.world.load_scene_now(name);
    EXPECT_EQ(err, "scene '" + std::string(name) + "' is not in the content index");
    // The deferred load has no result to return, so its failure shows as an error event once the
    // step ends. The count is one although both calls failed on this name, and the closing quote
    // keeps one name from matching the start of another.
    t.world.load_scene(name);
    t.world.run_steps(1);
    EXPECT_EQ(t.world.events().count("error", "scene '" + std::string(name) + "'"), 1);
    EXPECT_EQ(t.world.scene_name(), "basic");
    EXPECT_EQ(t.world.objects().size(), count);
  }
  // The one scene event comes from loading "basic" at the top; a refused load adds none.
  EXPECT_EQ(t.world.events().count("scene"), 1);
}

TEST(SceneManager, SceneFileThatFailsToLoadLeavesTheSceneAsItWas) {
  // The index lists all three scenes, so the lookup by name succeeds and the failure comes from
  // reading the file. One file has a trailing comma, which JSON forbids; the other is valid JSON
  // but names a component type that is not registered.
  TempContent dir({
      {"index.json",
       R"({"scenes": {"good": "scenes/good.json", "broken": "scenes/broken.json",
                      "wrong": "scenes/wrong.json"}})"},
      {"scenes/good.json", R"({"objects": [{"name": "Good"}]})"},
      {"scenes/broken.json", R"({"objects": [{"name": "Broken"},]})"},
      {"scenes/wrong.json",
       R"({"objects": [{"name": "Wrong", "components": [{"type": "Nope"}]}]})"},
  });
  // Declared after the folder and before the world. Destruction runs in reverse, so the world goes
  // before the content it uses, and the content before its files.
  Content content(dir.root(), all_types());
  ASSERT_EQ(content.index_error(), "");
  TestWorld t(content);
  t.load("good");
  for (const char* name : {"broken", "wrong"}) {
    SCOPED_TRACE(name);
    std::string err = t.world.load_scene_now(name);
    // rfind with position 0 can match only at the start, so this checks that the message opens
    // with the file and then a place inside it.
    EXPECT_EQ(err.rfind("scenes/" + std::string(name) + ".json: /", 0), 0u) << err;
    t.world.load_scene(name);
    t.world.run_steps(1);
    EXPECT_EQ(t.world.scene_name(), "good");
    // Still only the old object: nothing of the failed scene was added and nothing of the running
    // one was removed.
    ASSERT_EQ(t.world.objects().size(), 1u);
    EXPECT_EQ(t.world.objects()[0]->name(), "Good");
  }
  EXPECT_EQ(t.world.events().count("error", "scenes/broken.json: /: malformed JSON"), 1);
  EXPECT_EQ(t.world.events().count("error", "unknown component type 'Nope'"), 1);
}

TEST(SceneManager, LoadingNowFromInsideACallbackIsSafe) {
  // The runner and tools load between frames; a callback that loads at once must not pull the
  // running frame's objects away under it.
  RecWorld t;
  Recorder& a = t.world.create_object("A").add<Recorder>();
  t.world.create_object("B").add<Recorder>();
  t.world.run_steps(1);
  t.log().take();
  // The hook clears the hooks that hold it, then replaces the scene its own object belongs to, and
  // then still logs through that object. So the object must outlive the callback even though the
  // new scene is already in place.
  a.on["update"] = [](Recorder& r) {
    r.on.clear();
    EXPECT_EQ(r.world().load_scene_now("second"), "");
    r.note("after load");
  };
  t.world.run_steps(1);
  // Both disables come before "after load", so the old scene is shut down within the call. B has
  // no update line: it was disabled before its turn, and the rest of the frame passes it over.
  EXPECT_EQ(t.log().take(), (Lines{"A.fixed_update", "B.fixed_update", "A.update", "A.disable",
                                   "B.disable", "A.after load"}));
  EXPECT_EQ(t.world.scene_name(), "second");
  ASSERT_EQ(t.world.objects().size(), 1u);
  EXPECT_EQ(t.world.objects()[0]->name(), "Second");
}

// ---- lookups --------------------------------------------------------------------------------

TEST(Lookup, SeesInactiveObjectsButNotDestroyedOnes) {
  TestWorld t;
  t.load("basic");
  Object& player = t.obj("Player");
  Object* hat = t.world.find("Hat");
  ASSERT_NE(hat, nullptr);
  EXPECT_FALSE(hat->active_self());
  EXPECT_EQ(t.world.find_with_tag("Player"), &player);
  // Hat shares the tag while inactive. The single lookup above returns Player, the first entry of
  // this list.
  EXPECT_EQ(t.world.find_all_with_tag("Player"), (std::vector<Object*>{&player, hat}));
  EXPECT_EQ(t.world.find_with_tag("MainCamera"), t.world.find("Main Camera"));
  ASSERT_NE(t.world.find_component<Camera>(), nullptr);
  EXPECT_EQ(t.world.find_component<Camera>()->field_of_view, 50);
  EXPECT_EQ(t.world.find_components<MeshRenderer>().size(), 2u);
  EXPECT_EQ(t.world.find("Nobody"), nullptr);
  EXPECT_EQ(t.world.find_with_tag("Nobody"), nullptr);

  // Lookups stop seeing the object at once, with no frame in between. Hat and both mesh renderers
  // disappear as well, so destroying an object takes everything below it along.
  t.world.destroy(player);
  EXPECT_EQ(t.world.find("Player"), nullptr);
  EXPECT_EQ(t.world.find("Hat"), nullptr);
  EXPECT_EQ(t.world.find_with_tag("Player"), nullptr);
  EXPECT_TRUE(t.world.find_all_with_tag("Player").empty());
  EXPECT_TRUE(t.world.find_components<MeshRenderer>().empty());
  // The roots are already down to three here, while the full object list is checked only after a
  // step has run. Both counts being three means no remaining object has a parent.
  EXPECT_EQ(t.world.roots().size(), 3u);
  t.world.run_steps(1);
  EXPECT_EQ(t.world.objects().size(), 3u);
}

}  // namespace
}  // namespace tf::test
