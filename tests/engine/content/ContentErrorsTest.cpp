// Content errors: every bad scene text gives one message "file: /json/pointer: what is wrong".
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "../core/Recorder.h"
#include "TempContent.h"
#include "engine/anim/Animation.h"
#include "engine/content/Content.h"
#include "engine/core/Camera.h"
#include "engine/world/ContentCheck.h"
#include "game/GameTypes.h"
#include "support/TestWorld.h"

namespace tf::test {
namespace {

// One object carrying one component, as scene text.
std::string with_component(const std::string& component) {
  // The component lands at /objects/0/components/0, the pointer that c0 spells out below. The text
  // is pasted in as it is, so it has to be a complete JSON object, braces included, unless the
  // case is about broken JSON.
  return R"({"objects": [{"name": "O", "components": [)" + component + "]}]}";
}

// One row of the table below: a label for the failure trace, the scene text, and the message it
// must give. The strings are owned because several rows are put together at run time by the
// helpers.
struct BadScene {
  const char* what;
  std::string text;
  std::string error;  // the whole message, file "scenes/bad.json"
};

// `depth` objects, each the only child of the one before.
std::string nested_objects(int depth) {
  // The result is one level deeper than `depth`, because a leaf goes inside the last of the nested
  // objects: nested_objects(100) has 100 objects named N and the leaf at level 101.
  std::string s;
  for (int i = 0; i < depth; ++i) s += R"({"name": "N", "children": [)";
  s += R"({"name": "Leaf"})";
  // One "]}" for each object opened above, closing its children array and then the object, so the
  // text stays well-formed and depth is the one thing wrong with it.
  for (int i = 0; i < depth; ++i) s += "]}";
  return R"({"objects": [)" + s + "]}";
}

// Here `depth` counts levels with the top object as 1, so the loop starts at 1: nested_pointer(1)
// is "/objects/0", and nested_pointer(101) adds 100 times "/children/0" and points at the leaf of
// nested_objects(100).
std::string nested_pointer(int depth) {
  std::string p = "/objects/0";
  for (int i = 1; i < depth; ++i) p += "/children/0";
  return p;
}

// Each row has a single fault in a scene that is otherwise good, and the message is compared
// whole. A change of wording, pointer or column in the parser or the loader therefore shows up
// here.
TEST(ContentErrors, EachBadSceneGivesOneMessage) {
  // The common start of the messages for scenes made by with_component. Its file name must be the
  // one given to parse_scene in the loop below.
  const std::string c0 = "scenes/bad.json: /objects/0/components/0";
  // Range rows sit just past the limit where the type has a sharp one: 2147483648 is one above the
  // largest 32-bit integer and -2147483649 one below the smallest, while layer 32 is the first
  // past 31. Columns count from 1, so in the first row column 49 is the last character of -1e999.
  // In pointers the characters ':', line break and '%' appear as %3A, %0A and %25, while the
  // quoted key keeps its ':' and shows the line break as <U+000A>.
  std::vector<BadScene> cases = {
      {"number beyond a double", R"({"objects": [{"name": "O", "position": [1, -1e999, 0]}]})",
       "scenes/bad.json: /: malformed JSON at line 1, column 49: number overflow parsing "
       "'-1e999'"},
      {"objects nested too deep", nested_objects(100),
       "scenes/bad.json: " + nested_pointer(101) + ": objects nested more than 100 levels deep"},
      // Keys and values are quoted on one line; a pointer never holds ':'.
      {"unknown key with a colon and a line break", R"({"objects": [{"name": "O", "a:\nb": 1}]})",
       "scenes/bad.json: /objects/0/a%3A%0Ab: unknown key 'a:<U+000A>b'"},
      {"override target with a percent sign",
       R"({"objects": [{"template": "templates/label.json", "overrides": {"5%": {}}}]})",
       "scenes/bad.json: /objects/0/overrides/5%25: the template has no object with id '5%'"},
      {"malformed JSON", "{\n  \"objects\": [\n    {\"name\": \"A\",}\n  ]\n}",
       "scenes/bad.json: /: malformed JSON at line 3, column 18: syntax error while parsing "
       "object key - unexpected '}'; expected string literal"},
      {"truncated JSON", "{\"objects\": [",
       "scenes/bad.json: /: malformed JSON at line 1, column 14: syntax error while parsing "
       "value - unexpected end of input; expected '[', '{', or a literal"},
      {"invalid literal", "{\"objects\": [\n tru ]}",
       "scenes/bad.json: /: malformed JSON at line 2, column 5: syntax error while parsing "
       "value - invalid literal; last read: '\"objects\": [<U+000A> tru '"},
      {"not a scene object", "[1, 2]",
       "scenes/bad.json: /: expected a scene object with \"objects\""},
      {"unknown top-level key", R"({"objects": [], "object": []})",
       "scenes/bad.json: /object: unknown key 'object'"},
      {"object without a name", R"({"objects": [{"tag": "x"}]})",
       "scenes/bad.json: /objects/0: an object needs a \"name\""},
      {"unknown object key", R"({"objects": [{"name": "O", "colour": 1}]})",
       "scenes/bad.json: /objects/0/colour: unknown key 'colour'"},
      {"layer out of range", R"({"objects": [{"name": "O", "layer": 32}]})",
       "scenes/bad.json: /objects/0/layer: layer must be 0..31"},
      {"unknown component type", with_component(R"({"type": "Nope"})"),
       c0 + "/type: unknown component type 'Nope'"},
      {"component without a type", with_component(R"({"mesh": "cube"})"),
       c0 + ": a component needs a \"type\" string"},
      {"unknown field", with_component(R"({"type": "MeshRenderer", "colour": [1, 1, 1]})"),
       c0 + "/colour: unknown field 'colour' of MeshRenderer"},
      {"run state in content", with_component(R"({"type": "Animation", "playing": true})"),
       c0 + "/playing: field 'playing' of Animation is run state and cannot be set in content"},
      {"enabled not a bool", with_component(R"({"type": "Camera", "enabled": 1})"),
       c0 + "/enabled: expected a boolean, got an integer"},
      // wrong value types
      {"bool", with_component(R"({"type": "MeshRenderer", "shadow": "yes"})"),
       c0 + "/shadow: expected a boolean, got a string"},
      {"int given a fraction", with_component(R"({"type": "Text", "alignment": 1.5})"),
       c0 + "/alignment: expected an integer, got a number"},
      {"int given a string", with_component(R"({"type": "Text", "alignment": "left"})"),
       c0 + "/alignment: expected an integer, got a string"},
      {"int above range", with_component(R"({"type": "Text", "alignment": 2147483648})"),
       c0 + "/alignment: integer out of the 32-bit range"},
      {"int below range", with_component(R"({"type": "Text", "alignment": -2147483649})"),
       c0 + "/alignment: integer out of the 32-bit range"},
      {"float", with_component(R"({"type": "Camera", "field_of_view": "wide"})"),
       c0 + "/field_of_view: expected a number, got a string"},
      {"float out of range", with_component(R"({"type": "Camera", "field_of_view": 1e39})"),
       c0 + "/field_of_view: number out of the 32-bit float range"},
      {"string", with_component(R"({"type": "MeshRenderer", "mesh": 5})"),
       c0 + "/mesh: expected a string, got an integer"},
      {"vec3 too short", with_component(R"({"type": "BoxCollider", "size": [1, 2]})"),
       c0 + "/size: expected a vector (an array of 3 numbers), got an array"},
      {"vec3 element", with_component(R"({"type": "BoxCollider", "size": [1, "2", 3]})"),
       c0 + "/size/1: expected a number, got a string"},
      {"vec3 out of float range",
       with_component(R"({"type": "BoxCollider", "size": [1, 1e39, 3]})"),
       c0 + "/size/1: number out of the 32-bit float range"},
      // A mass that a float holds but whose weight overflows a step (-inf after one step).
      {"mass above its range", with_component(R"({"type": "RigidBody", "mass": 1e38})"),
       c0 + "/mass: RigidBody.mass must be from 0 to 1000000"},
      {"mass below its range", with_component(R"({"type": "RigidBody", "mass": -1})"),
       c0 + "/mass: RigidBody.mass must be from 0 to 1000000"},
      {"object position", R"({"objects": [{"name": "O", "position": "up"}]})",
       "scenes/bad.json: /objects/0/position: expected a vector (an array of 3 numbers), got a "
       "string"},
      {"color text", with_component(R"({"type": "MeshRenderer", "color": "#12345g"})"),
       c0 + "/color: expected a colour \"#rrggbb\" or \"#rrggbbaa\", got \"#12345g\""},
      {"color array", with_component(R"({"type": "MeshRenderer", "color": [1, 0]})"),
       c0 + "/color: expected a colour [r, g, b, a] (an array of 4 numbers), got an array"},
      {"object ref", with_component(R"({"type": "Button", "target": 5})"),
       c0 + "/target: expected an object id (a string) or null, got an integer"},
      {"asset", with_component(R"({"type": "MeshRenderer", "texture": 5})"),
       c0 + "/texture: expected a sprite path or null, got an integer"},
      {"curve", with_component(R"({"type": "Recorder", "curve": {"t": 1}})"),
       c0 + "/curve: expected a curve (an array of keys [t, v, in, out]), got an object"},
      {"curve key", with_component(R"({"type": "Recorder", "curve": [[0, 1], [1, 2, 3]]})"),
       c0 + "/curve/1: expected a key [t, v] or [t, v, in, out]"},
      {"curve key value", with_component(R"({"type": "Recorder", "curve": [[0, "a"]]})"),
       c0 + "/curve/0/1: expected a number, got a string"},
      {"array", with_component(R"({"type": "Recorder", "counts": 3})"),
       c0 + "/counts: expected an array, got an integer"},
      {"array element", with_component(R"({"type": "Recorder", "counts": [1, 2, "3"]})"),
       c0 + "/counts/2: expected an integer, got a string"},
      {"asset array element",
       with_component(R"({"type": "Animation", "clips": ["clips/wave.json", 5]})"),
       c0 + "/clips/1: expected a clip path or null, got an integer"},
      // references
      {"dangling reference", with_component(R"({"type": "Button", "target": "nobody"})"),
       c0 + "/target: dangling reference: no object with id 'nobody'"},
      {"duplicate id",
       R"({"objects": [{"id": "a", "name": "A"},
                       {"name": "B", "children": [{"id": "a", "name": "C"}]}]})",
       "scenes/bad.json: /objects/1/children/0/id: duplicate id 'a' (first at /objects/0/id)"},
      {"id with a slash", R"({"objects": [{"id": "a/b", "name": "A"}]})",
       "scenes/bad.json: /objects/0/id: an id may not contain '/'"},
      {"reference into a missing instance id",
       R"({"objects": [{"id": "i", "template": "templates/label.json"},
                       {"name": "B", "components": [{"type": "Button", "target": "i/nope"}]}]})",
       "scenes/bad.json: /objects/1/components/0/target: dangling reference: no object with id "
       "'i/nope'"},
      // assets
      {"missing asset",
       with_component(R"({"type": "MeshRenderer", "texture": "sprites/none.png"})"),
       c0 + "/texture: unknown sprite 'sprites/none.png' (no such file under the content "
            "directory)"},
      {"asset in the wrong directory",
       with_component(R"({"type": "MeshRenderer", "texture": "sounds/beep.wav"})"),
       c0 + "/texture: sprite path 'sounds/beep.wav' must lie under sprites/"},
      {"asset of the wrong type",
       with_component(R"({"type": "SoundSource", "clip": "sounds/dot.png"})"),
       c0 + "/clip: sound path 'sounds/dot.png' has the wrong file type"},
      {"absolute asset path",
       with_component(R"({"type": "MeshRenderer", "texture": "/tmp/sprites/dot.png"})"),
       c0 + "/texture: sprite path '/tmp/sprites/dot.png' must be relative to the content "
            "directory"},
      {"asset path with ..",
       with_component(R"({"type": "MeshRenderer", "texture": "sprites/../sprites/dot.png"})"),
       c0 + "/texture: sprite path 'sprites/../sprites/dot.png' may not contain empty, '.' or "
            "'..' parts"},
      {"asset path leaving the directory",
       with_component(R"({"type": "SoundSource", "clip": "../content/sounds/beep.wav"})"),
       c0 + "/clip: sound path '../content/sounds/beep.wav' may not contain empty, '.' or '..' "
            "parts"},
      // templates
      {"unknown template", R"({"objects": [{"template": "templates/none.json"}]})",
       "scenes/bad.json: /objects/0/template: unknown template 'templates/none.json' (no such "
       "file under the content directory)"},
      {"template outside templates/", R"({"objects": [{"template": "scenes/basic.json"}]})",
       "scenes/bad.json: /objects/0/template: template path 'scenes/basic.json' must lie under "
       "templates/"},
      {"instance with components",
       R"({"objects": [{"template": "templates/label.json", "components": []}]})",
       "scenes/bad.json: /objects/0/components: a template instance takes \"overrides\", not "
       "\"components\""},
      {"unknown override target",
       R"({"objects": [{"template": "templates/label.json",
                        "overrides": {"nope": {"name": "X"}}}]})",
       "scenes/bad.json: /objects/0/overrides/nope: the template has no object with id 'nope'"},
      {"override of a missing component",
       R"({"objects": [{"template": "templates/label.json",
                        "overrides": {"icon": {"components": {"Camera": {}}}}}]})",
       "scenes/bad.json: /objects/0/overrides/icon/components/Camera: the template object has no "
       "Camera to override"},
      {"override of an unknown component type",
       R"({"objects": [{"template": "templates/label.json",
                        "overrides": {"icon": {"components": {"Nope": {}}}}}]})",
       "scenes/bad.json: /objects/0/overrides/icon/components/Nope: unknown component type "
       "'Nope'"},
      {"override of an unknown field",
       R"({"objects": [{"template": "templates/label.json",
                        "overrides": {"": {"components": {"Text": {"txt": "x"}}}}}]})",
       "scenes/bad.json: /objects/0/overrides//components/Text/txt: unknown field 'txt' of Text"},
      {"override with a bad value",
       R"({"objects": [{"template": "templates/label.json",
                        "overrides": {"btn": {"active": "no"}}}]})",
       "scenes/bad.json: /objects/0/overrides/btn/active: expected a boolean, got a string"},
      {"override with a dangling reference",
       R"({"objects": [{"template": "templates/label.json",
                        "overrides": {"btn": {"components": {"Button": {"target": "icon"}}}}}]})",
       "scenes/bad.json: /objects/0/overrides/btn/components/Button/target: dangling reference: "
       "no object with id 'icon'"},
  };
  for (const BadScene& c : cases) {
    // Without the label a failure would give the line of the check but not which row of the table
    // it belongs to.
    SCOPED_TRACE(c.what);
    // The text is parsed directly under a made-up file name, which then appears in the messages;
    // no scene file has to be written. The result is kept in a local so that whatever errors()
    // refers to outlives the checks.
    auto parsed = recorder_content().parse_scene("scenes/bad.json", c.text);
    std::shared_ptr<const SceneDef> def = parsed.value();
    const std::vector<std::string>& errs = parsed.errors();
    // The failure text tests for an empty list first, since errs[0] and errs.back() would be
    // undefined there. With several errors it shows the first and the last. ASSERT also guards the
    // errs[0] of the next check.
    ASSERT_EQ(errs.size(), 1u) << (errs.empty() ? "no error" : errs[0] + " | " + errs.back());
    EXPECT_EQ(errs[0], c.error);
    // A scene with an error gives no definition at all, not a partly filled one, so a caller can
    // go by the null pointer.
    EXPECT_EQ(def, nullptr);
  }
}

// The faults sit in three components of two objects, so reading must go on after an unknown type
// and after a bad value. The dangling reference must be reported as well, although the scene has
// already failed by then.
TEST(ContentErrors, EveryErrorOfAFileIsReported) {
  auto parsed = recorder_content().parse_scene("scenes/bad.json", R"({"objects": [
    {"name": "A", "components": [{"type": "Nope"}, {"type": "Camera", "near_plane": "x"}]},
    {"name": "B", "components": [{"type": "Button", "target": "ghost"}]}
  ]})");
  std::shared_ptr<const SceneDef> def = parsed.value();
  const std::vector<std::string>& errs = parsed.errors();
  // Vectors compare element by element, so the order counts too: the messages follow the order of
  // the faults in the text.
  EXPECT_EQ(errs,
            (std::vector<std::string>{
                "scenes/bad.json: /objects/0/components/0/type: unknown component type 'Nope'",
                "scenes/bad.json: /objects/0/components/1/near_plane: expected a number, got "
                "a string",
                "scenes/bad.json: /objects/1/components/0/target: dangling reference: no "
                "object with id 'ghost'"}));
}

// The counterpart of the table of bad scenes: values are read back from a built world, some of
// them at the very edge of what is accepted, such as layer 31 and the integer -2147483648.
TEST(ContentErrors, GoodValuesOfEveryKindLoad) {
  RecWorld t;
  // build gives the list of errors, compared with an empty list so that a failure prints them.
  // ASSERT, because the lines below dereference the object's components.
  ASSERT_EQ(t.build(R"({"objects": [
    {"id": "o", "name": "O", "tag": "T", "layer": 31, "active": true, "position": [1, 2.5, -3],
     "rotation": [0, 90, 0], "scale": [2, 2, 2],
     "components": [
       {"type": "Recorder", "label": "L", "deactivate_in_awake": false, "target": "o",
        "amount": -2147483648, "curve": [[0, 1], [1, 2, 0.5, 0.5]], "counts": [1, 2, 3]},
       {"type": "MeshRenderer", "color": "#ff000080", "emissive": [0.5, 0.5, 0.5],
        "texture": "sprites/dot.png", "shadow": false},
       {"type": "Button", "target": null},
       {"type": "Animation", "clips": ["clips/wave.json", null], "clip": null}
     ]}
  ]})"),
            std::vector<std::string>{});
  Object& o = t.obj("O");
  Recorder& r = *o.get<Recorder>();
  EXPECT_EQ(r.label, "L");
  // The object's own id "o" is the target, so the reference must resolve to the very object that
  // carries the component.
  EXPECT_EQ(r.target.get(), &o);
  EXPECT_EQ(r.amount, INT32_MIN);
  // The two keys use both accepted forms, [t, v] and [t, v, in, out].
  EXPECT_EQ(r.curve.keys().size(), 2u);
  // Time 1 is exactly where the second key lies, so the curve must give that key's value, 2,
  // whatever the slopes in between.
  EXPECT_EQ(r.curve.evaluate(1), 2.0f);
  EXPECT_EQ(r.counts.items(), (std::vector<int32_t>{1, 2, 3}));
  EXPECT_EQ(r.counts.at(2), 3);
  // Three items have the indices 0 to 2, so 3 is the first one out of range; at() answers it with
  // a ContentError and does not read past the end.
  EXPECT_THROW(r.counts.at(3), ContentError);
  MeshRenderer& m = *o.get<MeshRenderer>();
  EXPECT_EQ(m.color.r, 1.0f);
  // The last two digits of "#ff000080" are the alpha: hex 80 is 128, and 128 / 255 is about 0.502,
  // not exactly one half. The red pair ff is 255 / 255, which is exact and can be compared with
  // EXPECT_EQ.
  EXPECT_NEAR(m.color.a, 128.0f / 255, 1e-6);
  // The scene gives three numbers here, and the alpha left out becomes 1.
  EXPECT_EQ(m.emissive, (Color{0.5f, 0.5f, 0.5f, 1}));
  EXPECT_EQ(m.texture.path, "sprites/dot.png");
  EXPECT_FALSE(m.shadow);
  EXPECT_EQ(o.layer(), 31);
  EXPECT_EQ(o.tag(), "T");
  EXPECT_EQ(o.local_position(), (Vec3{1, 2.5f, -3}));
  EXPECT_EQ(o.local_scale(), (Vec3{2, 2, 2}));
  // A rotation of 90 about y turns forward to +x, which shows that content angles are degrees. The
  // comparison has a tolerance because sine and cosine round.
  EXPECT_NEAR(o.rotation().forward().x, 1, 1e-6);
  // The null in "clips" keeps its place as an empty entry. Were it dropped, the size would be 1
  // and later clips would change their index.
  EXPECT_EQ(o.get<Animation>()->clips.size(), 2u);
}

// Covers a template that names itself and a pair that name each other. Without the refusal,
// following such references would have no end.
TEST(ContentErrors, TemplatesThatContainThemselvesAreRefused) {
  TempContent dir({
      {"index.json", R"({"scenes": {}})"},
      {"templates/self.json",
       R"({"name": "Self", "children": [{"template": "templates/self.json"}]})"},
      {"templates/a.json", R"({"name": "A", "children": [{"template": "templates/b.json"}]})"},
      {"templates/b.json", R"({"name": "B", "children": [{"template": "templates/a.json"}]})"},
      {"templates/twice.json",
       R"({"name": "Twice", "children": [{"template": "templates/leaf.json"},
                                          {"template": "templates/leaf.json"}]})"},
      {"templates/leaf.json", R"({"name": "Leaf"})"},
  });
  Content content(dir.root(), all_types());
  std::string err = content.load_template("templates/self.json").error();
  // The message has two layers: the outer part says where the reference stands, the part after
  // "does not load:" is the inner template's own error with its own file name and pointer.
  EXPECT_EQ(err,
            "templates/self.json: /children/0/template: template 'templates/self.json' does not "
            "load: templates/self.json: /: the template contains itself");
  err = content.load_template("templates/a.json").error();
  // A search and not a full comparison, because here the reason is wrapped by the way through
  // b.json back to a.json; what matters is that a.json is the one named.
  EXPECT_NE(err.find("templates/a.json: /: the template contains itself"), std::string::npos)
      << err;
  // The same template twice in one tree is not a cycle.
  auto twice = content.load_template("templates/twice.json");
  EXPECT_EQ(twice.error(), "");
  std::shared_ptr<const ObjectDef> def = twice.value();
  // ASSERT, since the next check dereferences the definition.
  ASSERT_NE(def, nullptr);
  // Both instances of the leaf must be there: a reference that has been finished once may be used
  // again, and the repeat is not merged away.
  EXPECT_EQ(def->children.size(), 2u);
}

// Templates f0 .. f9, each of 20 instances of the one below: fk builds 1 + 20 x f(k-1) objects
// (f3 8,421, f4 168,421, f9 over 5 x 10^11), in a few hundred bytes each.
std::map<std::string, std::string> fan_out_templates() {
  // f0 is the single object that ends the chain; the loop builds each fk from the name of the one
  // below.
  std::map<std::string, std::string> files = {{"templates/f0.json", R"({"name": "F0"})"}};
  for (int k = 1; k <= 9; ++k) {
    // Twenty references to f(k-1), with a comma before each but the first, since JSON allows none
    // after the last.
    std::string children;
    for (int i = 0; i < 20; ++i)
      children += std::string(i ? ", " : "") + R"({"template": "templates/f)" +
                  std::to_string(k - 1) + R"(.json"})";
    // The text is pieced together from raw strings around the number; for k = 3 it begins {"name":
    // "F3", "children": [ and its references name templates/f2.json.
    files["templates/f" + std::to_string(k) + ".json"] =
        R"({"name": "F)" + std::to_string(k) + R"(", "children": [)" + children + "]}";
  }
  return files;
}

// The limit is 10,000 objects, so f3 with 8,421 is the largest template that fits and f4 the first
// that does not. The huge scene fails through a template, the wide one through its own sum, and
// the third one loads.
TEST(ContentErrors, AFileOfTooManyObjectsIsRefusedBeforeAnythingIsBuiltNamingItsTemplates) {
  std::map<std::string, std::string> files = fan_out_templates();
  files["index.json"] = R"({"scenes": {"huge": "scenes/huge.json", "wide": "scenes/wide.json",
                                       "fits": "scenes/fits.json"}})";
  // f9 stands five templates above f4, the first one refused, so the message has to carry the
  // reason up through every file in between.
  files["scenes/huge.json"] = R"({"objects": [{"template": "templates/f9.json"}]})";
  // Two instances of 8,421 objects: each template fits, the scene does not.
  files["scenes/wide.json"] = R"({"objects": [{"template": "templates/f2.json"},
      {"template": "templates/f3.json"}, {"template": "templates/f3.json"}]})";
  // 8,421 + 1 + 2 x 421 = 9,264 objects, under the limit. The two instances below "Group" make
  // sure nested ones are counted as well.
  files["scenes/fits.json"] = R"({"objects": [{"template": "templates/f3.json"},
      {"name": "Group", "children": [{"template": "templates/f2.json"},
                                     {"template": "templates/f2.json"}]}]})";
  TempContent dir(files);
  Content content(dir.root(), all_types());
  TestWorld t(content);

  // The way down that adds the most objects, each template with the count of one instance: 1, then
  // 1 + 20 x 1 = 21, then 1 + 20 x 21 = 421, then 1 + 20 x 421 = 8,421.
  const std::string chain =
      "templates/f3.json (8421 objects) > templates/f2.json (421 objects) > templates/f1.json "
      "(21 objects) > templates/f0.json (1 object)";
  const std::string f4 =
      "templates/f4.json: /: the template builds 168421 objects, more than the "
      "10000 a scene may hold; the most through " +
      chain;
  // Builds the expected message from the inside out: it starts with the reason given for f4, and
  // each turn puts the file that refers to it in front.
  std::string huge = f4;
  for (int k = 4; k <= 9; ++k) {
    std::string file = "templates/f" + std::to_string(k) + ".json";
    // Turn k names the file that uses fk: for k = 4 that is "templates/f5.json: /children/0", and
    // for k = 9 it is the scene, where the reference is /objects/0. One of the twenty equal
    // children is reported, the first.
    huge = (k == 9 ? "scenes/huge.json: /objects/0"
                   : "templates/f" + std::to_string(k + 1) + ".json: /children/0") +
           "/template: template '" + file + "' does not load: " + huge;
  }
  EXPECT_EQ(t.world.load_scene_now("huge"), huge);
  // 421 + 2 x 8,421 = 17,263. No single template is at fault, so the pointer is /objects of the
  // scene, and the chain goes through f3, which adds more than f2.
  const std::string wide =
      "scenes/wide.json: /objects: the scene builds 17263 objects, more than "
      "the 10000 a scene may hold; the most through " +
      chain;
  EXPECT_EQ(t.world.load_scene_now("wide"), wide);
  // Neither refused load has left an object behind in the world.
  EXPECT_TRUE(t.world.objects().empty());

  // The count is the one building makes.
  EXPECT_EQ(t.world.load_scene_now("fits"), "");
  // Compares the number of objects really built with the sum worked out by hand, so the count used
  // for the limit cannot drift from what building does.
  EXPECT_EQ(t.world.objects().size(), 8421u + 1 + 2 * 421);

  // `check` refuses the same files, each once.
  std::vector<std::string> errors = check_all(content);
  // Eight messages in all: the two scenes here and the six templates f4 to f9 added by the loop.
  std::vector<std::string> expected = {huge, wide};
  // The messages for f5 to f9 are tails of huge, because every layer was put in front of the one
  // before. The search includes ": /children" so that it finds the place where the file reports
  // its error and not the earlier mention of its name in quotes. The message of f4 has no such
  // part and is taken as it is.
  for (int k = 4; k <= 9; ++k)
    expected.push_back(
        k == 4 ? f4
               : huge.substr(huge.find("templates/f" + std::to_string(k) + ".json: /children")));
  // Both lists are sorted, so the test asks for the same messages and the same number of each, but
  // not for an order between files.
  std::sort(errors.begin(), errors.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(errors, expected);
}

// A template refused for the chain that loads it (too deep there) is not refused for good.
TEST(ContentErrors, ATemplateTooDeepInOneChainStillLoadsInAShorterOne) {
  // A chain of 17 files, d0 to d16, each with the one below as its only child. Object counts stay
  // tiny, so the depth of files is the one limit that can be met.
  std::map<std::string, std::string> files = {{"index.json", R"({"scenes": {}})"},
                                              {"templates/d0.json", R"({"name": "D0"})"}};
  for (int k = 1; k <= 16; ++k)
    files["templates/d" + std::to_string(k) + ".json"] =
        R"({"name": "D", "children": [{"template": "templates/d)" + std::to_string(k - 1) +
        R"(.json"}]})";
  TempContent dir(files);
  Content content(dir.root(), all_types());
  // Must be the first load: it walks down the chain and fails, and the two loads after it show
  // that the files on that chain were not marked as bad by the failure.
  EXPECT_NE(content.load_template("templates/d16.json").error().find("files deep"),
            std::string::npos);
  // d1 and the d0 it uses lie at the far end of the chain that was refused, where a remembered
  // failure would show.
  EXPECT_EQ(content.load_template("templates/d1.json").error(), "");
  // From d15 down to d0 there are 16 files, the longest chain that loads; one more, from d16, is
  // refused.
  EXPECT_EQ(content.load_template("templates/d15.json").error(), "");
}

// A scene name is a key of the index and not a path. Several of the names tried here are paths of
// fixture files that do exist, and they are still refused.
TEST(ContentErrors, SceneNamesResolveOnlyThroughTheIndex) {
  TestWorld t;
  // The list has relative and absolute paths, a path without its extension, and "basic " with a
  // blank at the end, which shows that a name must match its key exactly and is not trimmed.
  for (const char* name : {"../x", "/etc/passwd", "scenes/basic.json", "scenes/basic",
                           TF_TEST_CONTENT_DIR "/scenes/basic.json", "basic "}) {
    EXPECT_EQ(t.world.load_scene_now(name),
              "scene '" + std::string(name) + "' is not in the content index");
  }
  EXPECT_EQ(t.world.load_scene_now("basic"), "");

  // Index entries naming files outside scenes/ are refused; the other entries still load.
  for (const char* file : {"../outside.json", "/etc/passwd", "templates/label.json",
                           "scenes/missing.json", "scenes/../scenes/a.json"}) {
    // The bad entry "x" stands between two good ones, both in the text and in alphabetical order,
    // so whichever order the entries are read in, one good entry comes after it.
    TempContent dir({{"index.json", std::string(R"({"scenes": {"a": "scenes/a.json", "x": ")") +
                                        file + R"(", "z": "scenes/a.json"}})"},
                     {"templates/label.json", R"({"name": "L"})"},
                     {"scenes/a.json", R"({"objects": [{"name": "A"}]})"}});
    Content c(dir.root(), all_types());
    // Only the start is compared, file and pointer, because the reason differs from one path to
    // the next.
    EXPECT_EQ(c.index_error().rfind("index.json: /scenes/x: ", 0), 0u) << c.index_error();
    EXPECT_FALSE(c.has_scene("x")) << file;
    TestWorld w(c);
    // "z" comes after the bad entry: it loads only if reading went on past the error.
    EXPECT_EQ(w.world.load_scene_now("z"), "") << file;
    EXPECT_EQ(w.world.load_scene_now("a"), "") << file;
  }
}

TEST(ContentErrors, AKeyGivenTwiceInTheIndexIsAnErrorAndItsSceneIsLeftOut) {
  // Two keys are given twice with the files swapped, so neither the first nor the second entry
  // could pass for a harmless repeat. The second key holds '~' and '/', which a JSON pointer has
  // to escape.
  TempContent dir({{"index.json", R"({"scenes": {"a": "scenes/a.json", "b~/": "scenes/b.json",
                                                   "a": "scenes/b.json", "b~/": "scenes/a.json",
                                                   "c": "scenes/a.json"}})"},
                   {"scenes/a.json", R"({"objects": [{"name": "A"}]})"},
                   {"scenes/b.json", R"({"objects": [{"name": "B"}]})"}});
  Content c(dir.root(), all_types());
  // One message for each repeated key, although both are in the same file. In the pointer '~'
  // becomes "~0" and '/' becomes "~1", so "b~/" is written b~0~1, while the quoted key stays as it
  // is in the file.
  EXPECT_EQ(c.index_errors(),
            (std::vector<std::string>{"index.json: /scenes/a: duplicate key 'a'",
                                      "index.json: /scenes/b~0~1: duplicate key 'b~/'"}));
  // Which of the two files is meant cannot be told: neither is loaded under the name.
  EXPECT_FALSE(c.has_scene("a"));
  EXPECT_FALSE(c.has_scene("b~/"));
  // "c" names scenes/a.json, a file that the refused keys also name. The refusal belongs to the
  // key, so the file can still be reached through another one.
  EXPECT_TRUE(c.has_scene("c"));
}

}  // namespace
}  // namespace tf::test
