// `tapflight sim`, run as a process on the fixture content of tests/app/content.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/AppRun.h"

namespace tf::test {
namespace {

using nlohmann::json;

// Starts `tapflight sim` on a scene with the fixture content and returns its exit code and output.
// An empty script leaves `--script-json` out altogether, which is not the same as passing "[]", a
// script with no steps.
AppRun sim(const std::string& script, std::vector<std::string> extra = {},
           const std::string& scene = "Small") {
  std::vector<std::string> args = {"sim", scene, "--content", app_content_dir()};
  if (!script.empty()) {
    args.push_back("--script-json");
    args.push_back(script);
  }
  // Extra options go after the common ones, so a test adds `--seed`, `--size` or `--prefs` without
  // repeating the scene and content arguments.
  args.insert(args.end(), extra.begin(), extra.end());
  return run_app(args);
}

// The fixture scene animates "Mover" with game time, drops a tumbling box onto a floor, plays a
// sound on awake and has a button: its dumps change from frame to frame, so any difference in
// how time is fed shows.
TEST(AppSimDeterminism, SameOutputHoweverFramesAreChunked) {
  // Ten frames of 0.013 s make 0.13 s, which is six fixed steps of 0.02 s with 0.01 s left over.
  // That remainder has to survive the dump and the seven steps, because the step count checked at
  // the end depends on it.
  const std::string whole = R"([
    {"press_on": "Canvas/Btn"}, {"frames": 10, "dt": 0.013}, {"dump": "all"},
    {"steps": 7}, {"time_scale": 0.5}, {"frames": 33, "dt": 0.03}, {"dump": "all"}])";
  // The same run with its frames asked for one at a time. The dumps and the time scale change must
  // fall after the same frames as in the first script, or the outputs would differ for reasons
  // other than the chunking.
  std::string chunked = R"([{"press_on": "Canvas/Btn"})";
  for (int i = 0; i < 10; ++i) chunked += R"(, {"frames": 1, "dt": 0.013})";
  // Three steps and four frames of 0.02 s stand for the seven steps of the first script: a step
  // command advances frames that are one fixed step long. The time scale changes only after them,
  // so all seven run at full speed.
  chunked += R"(, {"dump": "all"}, {"steps": 3}, {"frames": 4, "dt": 0.02}, {"time_scale": 0.5})";
  for (int i = 0; i < 33; ++i) chunked += R"(, {"frames": 1, "dt": 0.03})";
  chunked += R"(, {"dump": "all"}])";

  // The first two runs are the same command and show that a repeat gives the same output. The
  // third differs only in its script; the seed is shared, so a mismatch points at how time was
  // fed.
  AppRun a = sim(whole, {"--seed", "7"});
  AppRun b = sim(whole, {"--seed", "7"});
  AppRun c = sim(chunked, {"--seed", "7"});
  ASSERT_EQ(a.code, 0) << a.err;
  ASSERT_EQ(c.code, 0) << c.err;
  // Two dumps and the closing line; the checks below index into them.
  ASSERT_EQ(a.out_lines().size(), 3u);
  // The raw text is compared rather than parsed JSON, so key order, number formatting and the
  // closing line have to agree as well.
  EXPECT_EQ(a.out, b.out);
  EXPECT_EQ(a.out, c.out);
  // The runs did move something: the two dumps differ beyond their counters.
  auto lines = a.json_lines();
  EXPECT_NE(lines[0]["objects"]["Mover"]["position"], lines[1]["objects"]["Mover"]["position"]);
  EXPECT_NE(lines[0]["objects"]["Drop"]["rotation"], lines[1]["objects"]["Drop"]["rotation"]);
  // A step command counts as frames too: 10 + 7 + 33.
  EXPECT_EQ(lines[1]["frame"], 50);
  // The last term needs the carried remainder: 33 frames of 0.03 s at half speed give 0.495 s, and
  // with the 0.01 s left from the first frames that is 0.505 s, or 25 whole steps. Without the
  // remainder it would be 24.
  EXPECT_EQ(lines[1]["steps"], 6 + 7 + 25);
}

TEST(AppSimDump, ShowsEngineObjectsPrefsAndNewEvents) {
  TempDir tmp;
  std::string prefs = tmp / "prefs.json";
  write_all(prefs, "{\n  \"Best\": 12\n}\n");
  // The settings come before the steps so that they apply to all ten frames. The first dump names
  // Mover twice and includes an object that does not exist; the second follows with no frame in
  // between, which the check on events relies on.
  AppRun r = sim(R"([
      {"time_scale": 0.5}, {"gravity": [0, -3, 1]}, {"quality": 4},
      {"steps": 10},
      {"dump": ["Mover", "Canvas/Btn", "Pair/Twin#2", "Ghost", "Mover"]},
      {"dump": {"objects": ["Pair/Twin", "Crate"], "fields": false}}])",
                 {"--prefs", prefs, "--size", "1080x1920"});
  ASSERT_EQ(r.code, 0) << r.err;
  auto lines = r.json_lines();
  ASSERT_EQ(lines.size(), 3u);
  const json& d = lines[0];
  // Ten step commands at half speed are ten frames but only 10 x 0.02 x 0.5 = 0.1 s of game time,
  // hence five fixed steps. The frame counter follows real time, while the time and step counters
  // follow the scaled one.
  EXPECT_EQ(d["frame"], 10);
  EXPECT_EQ(d["steps"], 5);
  EXPECT_DOUBLE_EQ(d["time"].get<double>(), 0.1);
  EXPECT_EQ(d["engine"]["time_scale"], 0.5);
  EXPECT_EQ(d["engine"]["gravity"], json::parse("[0, -3, 1]"));
  EXPECT_EQ(d["engine"]["quality"], 4);
  EXPECT_EQ(d["engine"]["audio_paused"], false);
  EXPECT_EQ(d["engine"]["scene"], "Small");
  EXPECT_EQ(d["engine"]["fixed_step"], 0.02);
  EXPECT_EQ(d["engine"]["input"]["screen"], json::parse("[1080, 1920]"));
  // The stored key comes back unchanged, and the run has added no key of its own.
  EXPECT_EQ(d["prefs"], json::parse(R"({"Best": 12})"));

  // Named objects in creation order, each once, keyed by path; an unknown name is null.
  const std::string text = r.out_lines()[0];
  // Finds where an object's entry begins in the raw line. The parsed value cannot show the order,
  // since nlohmann::json keeps object keys sorted by name.
  auto at = [&](const std::string& key) { return text.find("\"" + key + "\":{"); };
  // Five names were asked for, but the repeated Mover gives one entry and Ghost still gets one.
  EXPECT_EQ(d["objects"].size(), 4u);
  EXPECT_LT(at("Mover"), at("Pair/Twin#2"));
  EXPECT_LT(at("Pair/Twin#2"), at("Canvas/Btn"));
  EXPECT_LT(at("Canvas/Btn"), text.find("\"Ghost\":null"));
  EXPECT_TRUE(d["objects"]["Ghost"].is_null());
  // Two objects share the path Pair/Twin. The suffix #2 picks the second, at x = 2; the plain path
  // picks the first, which the second dump shows at x = 1.
  EXPECT_EQ(d["objects"]["Pair/Twin#2"]["position"], json::parse("[2, 0, 0]"));

  // Designer fields and run state of every component.
  const json& mover = d["objects"]["Mover"];
  EXPECT_EQ(mover["active"], true);
  EXPECT_EQ(mover["tag"], "Untagged");
  // Components are listed by position, so this index and the one for the button below follow the
  // order in the fixture scene. Adding a component ahead of them there would shift both.
  const json& anim = mover["components"][1];
  EXPECT_EQ(anim["type"], "Animation");
  EXPECT_EQ(anim["clip"], "clips/rise.json");
  EXPECT_EQ(anim["playing"], true);
  // The clip advances with scaled time: 0.1 s after ten frames, not 0.2 s.
  EXPECT_NEAR(anim["time"].get<double>(), 0.1, 1e-6);
  const json& btn = d["objects"]["Canvas/Btn"]["components"];
  EXPECT_EQ(btn[2]["type"], "Button");
  // A reference to another object is written as that object's name.
  EXPECT_EQ(btn[2]["target"], "Mover");

  // Events since the last dump only: the load's sound and scene, then nothing new.
  std::vector<std::string> kinds;
  // Kind and detail are joined so that one comparison covers the content, the number and the order
  // of the events. The sound played on awake is logged before the scene itself.
  for (auto& e : d["events"])
    kinds.push_back(e["kind"].get<std::string>() + ":" + e["detail"].get<std::string>());
  EXPECT_EQ(kinds, (std::vector<std::string>{"sound:Speaker: sounds/beep.wav", "scene:Small"}));
  EXPECT_TRUE(lines[1]["events"].empty());

  // fields: false keeps the components' types and flags only.
  const json& twin = lines[1]["objects"]["Pair/Twin"];
  // Leaving the fields out drops only component data; the object's own position is still there.
  EXPECT_EQ(twin["position"], json::parse("[1, 0, 0]"));
  EXPECT_EQ(lines[1]["objects"]["Crate"]["components"],
            json::parse(R"([{"type": "MeshRenderer", "enabled": true}])"));

  // The closing line is compared whole, so a key added to it has to be added here too. Its time is
  // game time, 0.1 s.
  EXPECT_EQ(lines[2],
            json::parse(R"({"end": {"frames": 10, "time": 0.1, "steps": 5, "scene": "Small"}})"));
}

// Each row becomes one set step, and a single dump at the end checks them all. The expected text
// differs from the written one where the dump uses another form: the colour "#ff0000" comes back
// as four numbers, with alpha 1.
TEST(AppSimSteps, SetFieldsActiveFlagsAndReferences) {
  struct Case {
    const char* object;
    const char* component;
    const char* field;
    const char* value;     // JSON written into the set step
    const char* expected;  // JSON the dump shows afterwards
  };
  const Case cases[] = {
      {"Main Camera", "Camera", "field_of_view", "45.5", "45.5"},
      {"Crate", "MeshRenderer", "color", "\"#ff0000\"", "[1, 0, 0, 1]"},
      {"Canvas/Btn", "Text", "text", "\"pressed\"", "\"pressed\""},
      {"Canvas/Btn", "Button", "target", "\"Speaker\"", "\"Speaker\""},
      {"Canvas/Btn", "Button", "interactable", "false", "false"},
      {"Speaker", "SoundSource", "playing", "false", "false"},  // run state
      {"Mover", "Animation", "playing", "false", "false"},
  };
  // The values are pasted in as raw JSON, which is why the strings in the table carry their own
  // quotes. Every set step ends with a comma, so the script must go on with another step after the
  // loop.
  std::string script = "[";
  for (const Case& c : cases)
    script += std::string(R"({"set": {"object": ")") + c.object + R"(", "component": ")" +
              c.component + R"(", "field": ")" + c.field + R"(", "value": )" + c.value + "}},";
  script +=
      R"({"set_active": {"object": "Pair", "active": false}}, {"steps": 20}, {"dump": "all"}])";
  AppRun r = sim(script);
  ASSERT_EQ(r.code, 0) << r.err;
  json d = r.json_lines().at(0);
  for (const Case& c : cases) {
    // If the component is not found this stays null, and its field then reads as null too. No row
    // expects null, so the comparison fails instead of passing unnoticed.
    json comp;
    for (auto& x : d["objects"][c.object]["components"])
      if (x["type"] == c.component) comp = x;
    EXPECT_EQ(comp[c.field], json::parse(c.expected))
        << c.object << " " << c.component << "." << c.field;
  }
  // A stopped animation no longer moves its object.
  EXPECT_EQ(d["objects"]["Mover"]["position"], json::parse("[0, 1, 0]"));
  // Switching Pair off leaves the child's own flag alone and changes only whether it is active in
  // the hierarchy.
  EXPECT_EQ(d["objects"]["Pair"]["active"], false);
  EXPECT_EQ(d["objects"]["Pair/Twin"]["active"], true);
  EXPECT_EQ(d["objects"]["Pair/Twin"]["active_in_hierarchy"], false);

  // A null reference clears the field.
  AppRun n =
      sim(R"([{"set": {"object": "Btn", "component": "Button", "field": "target", "value": null}},
                     {"dump": ["Btn"]}])");
  ASSERT_EQ(n.code, 0) << n.err;
  // The step addressed the button by its bare name, but the dump keys it by its full path.
  EXPECT_TRUE(n.json_lines()[0]["objects"]["Canvas/Btn"]["components"][2]["target"].is_null());
}

// The first dump comes before any frame and shows exactly what was set. The later ones, ten steps
// apart, show whether physics and animation accept the new state or write an old one back over it.
TEST(AppSimSteps, SetMovesObjectsAndSwitchesComponents) {
  AppRun r = sim(R"([
      {"set": {"object": "Drop", "position": [5, 10, 0], "rotation": [0, 90, 0], "local_scale": [2, 2, 2]}},
      {"set": {"object": "Mover", "component": "Animation", "enabled": false}},
      {"dump": ["Drop", "Mover"]},
      {"steps": 10}, {"dump": ["Drop", "Mover"]},
      {"set": {"object": "Mover", "component": "Animation", "enabled": true}},
      {"steps": 10}, {"dump": ["Mover"]}])");
  ASSERT_EQ(r.code, 0) << r.err;
  auto lines = r.json_lines();
  ASSERT_EQ(lines.size(), 4u);
  const json& drop = lines[0]["objects"]["Drop"];
  EXPECT_EQ(drop["position"], json::parse("[5, 10, 0]"));
  EXPECT_NEAR(drop["rotation"][1].get<double>(), 90, 1e-3);
  EXPECT_EQ(drop["local_scale"], json::parse("[2, 2, 2]"));
  // The body moved with its object: it falls from where it was put.
  json later = lines[1]["objects"]["Drop"]["position"];
  // An unchanged x shows that the body started from the new place. Ten steps are 0.2 s, and with a
  // gravity near 9.8 the fall is about 0.2 units, so the bounds of 8 and 10 leave plenty of room.
  EXPECT_NEAR(later[0].get<double>(), 5, 1e-4);
  EXPECT_LT(later[1].get<double>(), 10);
  EXPECT_GT(later[1].get<double>(), 8);
  // A disabled animation holds its object still; enabled again, it moves it.
  EXPECT_EQ(lines[0]["objects"]["Mover"]["components"][1]["enabled"], false);
  // The first comparison spans ten steps with the component disabled, the second ten more after it
  // was enabled again.
  EXPECT_EQ(lines[1]["objects"]["Mover"]["position"], lines[0]["objects"]["Mover"]["position"]);
  EXPECT_NE(lines[2]["objects"]["Mover"]["position"], lines[1]["objects"]["Mover"]["position"]);
}

// Each press is followed by one step, so that a frame handles it before the dump. The last pointer
// move is dumped without a step, because the position must show at once.
TEST(AppSimSteps, PressesReachUiAndTheSceneCamera) {
  // Btn: 200 x 100 reference units at (100, 200) from the canvas centre; on 540 x 960 the
  // canvas scale is 0.5, so its centre is at (320, 580) pixels.
  AppRun r = sim(R"([{"press_on": "Canvas/Btn"}, {"steps": 1}, {"dump": []},
                     {"press": [10, 10]}, {"steps": 1}, {"dump": []},
                     {"press_on": "Mover"}, {"steps": 1}, {"dump": []},
                     {"pointer": [5, 6]}, {"dump": []}])");
  ASSERT_EQ(r.code, 0) << r.err;
  auto lines = r.json_lines();
  ASSERT_EQ(lines.size(), 5u);
  // From the canvas centre at (270, 480), the button's offset of (100, 200) at scale 0.5 adds (50,
  // 100) pixels.
  EXPECT_EQ(
      lines[0]["engine"]["input"],
      json::parse(
          R"({"screen": [540, 960], "pointer": [320, 580], "pressed": true, "over_ui": true})"));
  // The button's target has no operation "Nope": the press reached the button.
  bool button_error = false;
  // The failed operation is logged as an error event and does not end the run, which is why the
  // exit code above is still 0.
  for (auto& e : lines[0]["events"])
    button_error = button_error || (e["kind"] == "error" && e["detail"].get<std::string>().find(
                                                                "Button") != std::string::npos);
  EXPECT_TRUE(button_error);
  EXPECT_EQ(lines[1]["engine"]["input"]["over_ui"], false);
  EXPECT_EQ(lines[1]["engine"]["input"]["pointer"], json::parse("[10, 10]"));
  // Mover sits straight ahead of the camera (same x, same height): the screen's centre.
  json p = lines[2]["engine"]["input"]["pointer"];
  // Half of the 540 pixel width. The two steps run before this press have already raised Mover,
  // and screen y grows upwards, so only y is off centre.
  EXPECT_NEAR(p[0].get<double>(), 270, 1e-3);
  EXPECT_GT(p[1].get<double>(), 480);  // the animation has lifted it above the camera
  EXPECT_EQ(lines[3]["engine"]["input"]["pointer"], json::parse("[5, 6]"));
}

TEST(AppSimSteps, LosingTheFocusPausesALevel) {
  // Runs a level of the game's content instead of the fixture scene, since the fixture has no
  // pause table. The steps after the focus returns give the table time to open.
  AppRun r = run_app({"sim", "Level1", "--content", TF_CONTENT_DIR, "--script-json",
                      R"([{"steps": 60}, {"focus": false}, {"steps": 30}, {"dump": ["PauseTable"]},
                          {"focus": true}, {"steps": 12}, {"dump": ["PauseTable"]}])"});
  ASSERT_EQ(r.code, 0) << r.err;
  auto lines = r.json_lines();
  ASSERT_GE(lines.size(), 2u) << r.out;
  // Away: nothing ran yet, the table is asked for; back: it has opened and the game is frozen.
  EXPECT_EQ(lines[0]["engine"]["time_scale"], 1);
  // Asked for by its bare name, reported under its full path.
  EXPECT_EQ(lines[1]["objects"]["HUD/PauseTable"]["active"], true);
  EXPECT_EQ(lines[1]["engine"]["time_scale"], 0);
}

TEST(AppSimSteps, LoadAndCall) {
  AppRun r = sim(R"([{"load": "Other"}, {"dump": "all"},
                     {"call": {"object": "Lonely", "component": "Transform", "op": "X"}}])");
  // A script step that cannot run exits with 2, but the output of the steps before it is kept.
  EXPECT_EQ(r.code, 2);
  auto lines = r.json_lines();
  ASSERT_EQ(lines.size(), 1u) << r.out;  // the dump before the failing step, no end line
  EXPECT_EQ(lines[0]["engine"]["scene"], "Other");
  // Loading replaced the scene: nothing of Small is left among the objects.
  EXPECT_EQ(lines[0]["objects"].size(), 1u);
  EXPECT_EQ(lines[0]["objects"]["Lonely"]["layer"], 3);
  // Steps are counted from 0, so the third one is step 2.
  EXPECT_NE(r.err.find("script step 2 (call): unknown component type 'Transform'"),
            std::string::npos)
      << r.err;
}

TEST(AppSimErrors, BadScriptStepsNameTheStepAndExitTwo) {
  // One script and a part of the message it must produce. Some scripts are refused while being
  // read, others fail only when the step meets the scene; both kinds are held to the same exit
  // code.
  struct Case {
    std::string script;
    std::string message;
  };
  // Positions in malformed JSON count from 1. In the third line of the three-line script, two
  // spaces, the brace, the quoted key and a space fill columns 1 to 11, so the stray 2 is at
  // column 12. The limits are separate: 3.5e38 exceeds a float, whose largest value is about
  // 3.4e38, while a mass of 1e38 fits one and is refused by the field's own range.
  const Case cases[] = {
      {R"([{"steps": 1}, {"set": {"object": "Nobody", "component": "Camera", "field": "near_plane", "value": 1}}])",
       "script step 1 (set): no object named 'Nobody'"},
      {R"([{"set": {"object": "Mover", "component": "Warp", "field": "x", "value": 1}}])",
       "script step 0 (set): unknown component type 'Warp'"},
      {R"([{"set": {"object": "Mover", "component": "Camera", "field": "near_plane", "value": 1}}])",
       "script step 0 (set): object 'Mover' has no Camera"},
      {R"([{"set": {"object": "Main Camera", "component": "Camera", "field": "zoom", "value": 1}}])",
       "script step 0 (set): Camera has no field 'zoom'"},
      {R"([{"set": {"object": "Main Camera", "component": "Camera", "field": "near_plane", "value": "far"}}])",
       "script step 0 (set): Camera.near_plane: expected a number, got a string"},
      {R"([{"set": {"object": "Btn", "component": "Button", "field": "target", "value": "Ghost"}}])",
       "script step 0 (set): Button.target: no object"},
      {R"([{"set": {"object": "Speaker", "component": "SoundSource", "field": "clip", "value": "sounds/none.wav"}}])",
       "script step 0 (set): SoundSource.clip: unknown sound 'sounds/none.wav'"},
      {R"([{"set_active": {"object": "Ghost", "active": true}}])",
       "script step 0 (set_active): no object named 'Ghost'"},
      {R"([{"press_on": "Behind"}])", "script step 0 (press_on): 'Behind' is behind the camera"},
      {R"([{"call": {"object": "Mover", "component": "Animation", "op": "Spin"}}])",
       "script step 0 (call): Animation has no bindable operation 'Spin'"},
      {R"([{"steps": 1}, {"jump": 3}])", "script step 1: unknown command \"jump\""},
      {R"([{"steps": 1, "frames": 2}])", "script step 0: two commands"},
      {R"([{"frames": -1}])",
       "script step 0 (frames): \"frames\" must be an integer from 0 to 1000000"},
      {R"([{"frames": 1000001}])",
       "script step 0 (frames): \"frames\" must be an integer from 0 to 1000000"},
      {R"([{"steps": 1e7}])",
       "script step 0 (steps): \"steps\" must be an integer from 0 to 1000000"},
      {R"([{"frames": 1, "dt": 1e300}])",
       "script step 0 (frames): \"dt\" must be a number of seconds from 0 to 0.1"},
      {R"([{"frames": 1, "dt": 0.11}])",
       "script step 0 (frames): \"dt\" must be a number of seconds from 0 to 0.1"},
      {R"([{"set": {"object": "Drop", "position": [1, 2]}}])",
       "script step 0 (set): \"position\" must be a vector"},
      {R"([{"set": {"object": "Drop"}}])",
       "script step 0 (set): needs \"component\" and \"field\""},
      {R"([{"set": {"object": "Drop", "position": [1, 2, 3], "field": "x"}}])",
       "script step 0 (set): unknown key \"field\""},
      {R"([{"set": {"object": "Ghost", "position": [1, 2, 3]}}])",
       "script step 0 (set): no object named 'Ghost'"},
      {R"([{"set": {"object": "Drop", "component": "RigidBody", "enabled": 1}}])",
       "script step 0 (set): \"enabled\" must be a boolean"},
      {R"([{"set": {"object": "Drop", "component": "Camera", "enabled": false}}])",
       "script step 0 (set): object 'Drop' has no Camera"},
      // A value nested deeper than any scene may be is refused before anything runs.
      {R"([{"set": {"object": "Drop", "component": "RigidBody", "field": "velocity", "value": )" +
           std::string(20000, '[') + std::string(20000, ']') + "}}]",
       "nested more than 256 levels deep"},
      {R"([{"steps": 2, "dt": 0.1}])", "script step 0 (steps): \"dt\" belongs to \"frames\""},
      {R"([{"press": [1]}])", "script step 0 (press): expected a screen point"},
      // Numbers a double holds and a float does not are refused, not turned into infinity.
      {R"([{"press": [1e300, 0]}])",
       "script step 0 (press): the point x 1e+300 is out of the 32-bit float range"},
      {R"([{"pointer": [0, -3.5e38]}])",
       "script step 0 (pointer): the point y -3.5e+38 is out of the 32-bit float range"},
      {R"([{"gravity": [0, -1e300, 0]}])",
       "script step 0 (gravity): the gravity y -1e+300 is out of the 32-bit float range"},
      {R"([{"set": {"object": "Drop", "rotation": [0, 0, 1e39]}}])",
       "script step 0 (set): \"rotation\" z 1e+39 is out of the 32-bit float range"},
      {R"([{"set": {"object": "Drop", "component": "RigidBody", "field": "mass", "value": 1e38}}])",
       "script step 0 (set): RigidBody.mass: must be from 0 to 1000000"},
      {R"([{"dump": {"objects": "all", "colour": true}}])",
       "script step 0 (dump): unknown key \"colour\""},
      {R"([{"steps": 1}, 3])", "script step 1: expected an object with one command"},
      {R"({"steps": 1})", "a script is a JSON array of steps"},
      {"[\n  {\"steps\": 1},\n  {\"steps\" 2}\n]", "malformed JSON at line 3, column 12"},
      {R"([{"frames": 1e999}])",
       "malformed JSON at line 1, column 17: number overflow parsing '1e999'"},
      // Messages stay on one line whatever the script quotes.
      {R"([{"a\nb": 1}])", "script step 0: unknown command \"a<U+000A>b\""},
      {R"([{"call": {"object": "Mover", "component": "Animation", "op": "a\nb"}}])",
       "script step 0 (call): Animation has no bindable operation 'a<U+000A>b'\n"},
  };
  for (const Case& c : cases) {
    AppRun r = sim(c.script);
    EXPECT_EQ(r.code, 2) << c.script;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << c.script << "\nstderr: " << r.err;
    // The closing line marks a completed run, so it must be missing even where earlier steps
    // succeeded.
    EXPECT_EQ(r.out.find("\"end\""), std::string::npos) << c.script;
  }
}

// Content that does not load exits with 1, where a bad script step exits with 2. A load step that
// names an unknown scene counts as the former, although its message names the step.
TEST(AppSimErrors, ScenesThatDoNotLoadExitOne) {
  TempDir tmp;
  std::string broken = tmp / "broken.json";
  write_all(broken, "{\"objects\": [\n  {\"name\": \"A\",}\n]}");
  std::string unknown_type = tmp / "typo.json";
  write_all(unknown_type, R"({"objects": [{"name": "A", "components": [{"type": "Warp"}]}]})");
  struct Case {
    std::string scene;
    std::string script;
    std::string message;
  };
  const Case cases[] = {
      {"Nowhere", "", "scene 'Nowhere' is not in the content index"},
      {"../x", "", "scene '../x' is not in the content index"},
      {broken, "", broken + ": /: malformed JSON at line 2, column 16"},
      {unknown_type, "", "/objects/0/components/0/type: unknown component type 'Warp'"},
      {tmp / "missing.json", "", "cannot read the scene file"},
      {"Small", R"([{"steps": 1}, {"load": "../Other"}])",
       "script step 1 (load): scene '../Other' is not in the content index"},
  };
  for (const Case& c : cases) {
    AppRun r = sim(c.script, {}, c.scene);
    EXPECT_EQ(r.code, 1) << c.scene;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << c.scene << "\nstderr: " << r.err;
  }
}

TEST(AppSimErrors, ABrokenIndexEntryIsNamedAndTheOtherScenesStillRun) {
  TempDir tmp;
  std::string dir = tmp / "content";
  // The fixture is copied first, because the test overwrites the index and other tests read the
  // original directory.
  std::filesystem::copy(app_content_dir(), dir, std::filesystem::copy_options::recursive);
  write_all(dir + "/index.json",
            R"({"scenes": {"Small": "scenes/Small.json", "Gone": "scenes/Gone.json"}})");
  // The index names a scene file that is not there. The message gives the entry's path inside the
  // index, /scenes/Gone, so the wrong line can be found.
  AppRun gone = run_app({"sim", "Gone", "--content", dir});
  EXPECT_EQ(gone.code, 1);
  EXPECT_NE(gone.err.find("index.json: /scenes/Gone: unknown scene 'scenes/Gone.json'"),
            std::string::npos)
      << gone.err;
  // The same index still serves its good entry; an empty list of steps is enough to load the scene
  // and finish.
  AppRun small = run_app({"sim", "Small", "--content", dir, "--script-json", "[]"});
  EXPECT_EQ(small.code, 0) << small.err;
}

TEST(AppSimScenes, FilesResolveToTheContentOrLoadFromOutside) {
  // A file of the content directory, given relative to it, runs as its index name.
  AppRun in = sim(R"([{"dump": []}])", {}, "scenes/Small.json");
  ASSERT_EQ(in.code, 0) << in.err;
  // The dump gives the index name, not the path that was passed in.
  EXPECT_EQ(in.json_lines()[0]["engine"]["scene"], "Small");

  // A file outside the content directory is parsed from its text; its templates and assets
  // still come from the content directory.
  TempDir tmp;
  std::string outside = tmp / "mine.json";
  write_all(outside, R"({"objects": [{"name": "Box", "template": "templates/Crate.json"},
                                       {"name": "Noise", "components": [{"type": "SoundSource", "clip": "sounds/beep.wav"}]}]})");
  AppRun out = sim(R"([{"steps": 2}, {"dump": "all"}])", {}, outside);
  ASSERT_EQ(out.code, 0) << out.err;
  auto d = out.json_lines()[0];
  // A scene from outside has no index name, so it is reported by the path it was given.
  EXPECT_EQ(d["engine"]["scene"], outside);
  // The box states no mesh itself; the cube comes from the template in the content directory.
  EXPECT_EQ(d["objects"]["Box"]["components"][0]["mesh"], "cube");
  EXPECT_EQ(d["events"][0]["kind"], "scene");
}

}  // namespace
}  // namespace tf::test
