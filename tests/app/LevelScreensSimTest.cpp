// The level's screens on the game's content (Level1), driven by runner scripts as a player
// drives them: presses on the end screens before the player can have seen them, and the
// combinations of pause, continue, restart, menu, focus loss and the two ends of a run (the
// reserve running out, the finish). No advertisement ever loads (--ad-fail), so a restart goes
// straight to its curtains.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/AppRun.h"

namespace tf::test {
namespace {

using nlohmann::json;

constexpr const char* kLevel = "Level1";
constexpr const char* kCam = "Main Camera";
constexpr const char* kPause = "HUD/PauseButton";
constexpr const char* kContinue = "HUD/PauseTable/PauseButtons/Continue";
constexpr const char* kRestart = "HUD/PauseTable/PauseButtons/Restart";
constexpr const char* kMenu = "HUD/PauseTable/PauseButtons/Menu";
constexpr const char* kTapReset = "HUD/TapReset";
constexpr const char* kResultRestart = "HUD/EndFon/ResultRestart";
constexpr const char* kResultMenu = "HUD/EndFon/ResultMenu";
constexpr const char* kEndScreen = "HUD/EndFon";

// ---- script steps -----------------------------------------------------------------------------

json steps(int n) { return {{"steps", n}}; }
json frames(int n) { return {{"frames", n}, {"dt", 0.02}}; }  // 0.02 s of real time each
json press_on(const std::string& object) { return {{"press_on", object}}; }
json focus(bool on) { return {{"focus", on}}; }
json time_scale(double s) { return {{"time_scale", s}}; }
json dump(const std::vector<std::string>& objects) { return {{"dump", objects}}; }
json dump_all() { return {{"dump", "all"}}; }
json set_reserve(float reserve) {
  return {{"set",
           {{"object", kCam},
            {"component", "SystemKilling"},
            {"field", "ReserveFloat"},
            {"value", reserve}}}};
}
json hazard_hit() {
  return {{"call", {{"object", kCam}, {"component", "SystemKilling"}, {"op", "BadlySet"}}}};
}
// The reserve runs out in the next physics step.
json drain() { return set_reserve(0); }

json operator+(json a, const json& b) {
  for (const json& s : b) a.push_back(s);
  return a;
}

// Runs `script` on the level in this process and returns its dump lines (the closing line is
// checked and dropped).
std::vector<json> run_level(const json& script) {
  app::SimOptions o;
  o.scene = kLevel;
  o.content_dir = TF_CONTENT_DIR;
  o.script_json = script.dump();
  o.has_script_json = true;
  o.ads.fail = true;
  AppRun r = run_sim_here(o);
  EXPECT_EQ(r.code, 0) << r.err;
  std::vector<json> lines = r.json_lines();
  if (lines.empty() || !lines.back().contains("end")) {
    ADD_FAILURE() << "the run did not end: " << r.err;
    return {};
  }
  lines.pop_back();
  return lines;
}

// The first of `limit` frames after `prefix` that finds `object` active (1 for the first), or
// -1.
int frames_until_active(const json& prefix, const std::string& object, int limit) {
  json script = prefix;
  for (int i = 0; i < limit; ++i) {
    script.push_back(steps(1));
    script.push_back({{"dump", {{"objects", {object}}, {"fields", false}}}});
  }
  std::vector<json> lines = run_level(script);
  for (std::size_t i = 0; i < lines.size(); ++i)
    if (lines[i]["objects"][object]["active_in_hierarchy"] == true) return static_cast<int>(i) + 1;
  return -1;
}

// The camera just short of the finish line, where the level started it.
json before_the_finish() {
  std::vector<json> at_load = run_level(json::array({dump({"Finish"})}));
  const float z = at_load.at(0)["objects"]["Rooms/Finish"]["position"][2];
  return {{"set", {{"object", kCam}, {"position", {0, 2, z - 2}}}}};
}

// ---- what a dump shows ------------------------------------------------------------------------

const json* component(const json& object, const std::string& type) {
  for (const json& c : object["components"])
    if (c["type"] == type) return &c;
  return nullptr;
}

float image_alpha(const json& object) {
  const json* img = component(object, "Image");
  return img ? img->at("color")[3].get<float>() : 0.0f;
}

// The alpha `path` is drawn with: its image's times the canvas groups' on it and above it.
float drawn_alpha(const json& objects, std::string path) {
  float a = image_alpha(objects[path]);
  for (;;) {
    if (const json* g = component(objects[path], "CanvasGroup")) {
      float ga = g->at("alpha_from").is_null() ? g->at("alpha").get<float>()
                                               : image_alpha(objects[g->at("alpha_from")]);
      a *= std::clamp(ga, 0.0f, 1.0f);
    }
    std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return a;
    path.erase(slash);
  }
}

bool active(const json& objects, const std::string& path) {
  return objects.contains(path) && objects[path]["active_in_hierarchy"] == true;
}

// The level's screens a dump shows, by name; the curtains count while either is up.
std::vector<std::string> screens(const json& line) {
  const json& o = line["objects"];
  std::vector<std::string> out;
  if (active(o, "HUD/StartPanel")) out.push_back("start panel");
  if (active(o, "HUD/PauseTable")) out.push_back("pause");
  if (active(o, kTapReset)) out.push_back("game over");
  if (active(o, "HUD/EndFon/ResultTable") && image_alpha(o["HUD/EndFon/ResultTable"]) > 0)
    out.push_back("result");
  if (active(o, "HUD/Curtain1") || active(o, "HUD/Curtain2")) out.push_back("curtains");
  return out;
}

// The scene-screen buttons a dump shows: a PauseGame button on an active object, drawn at an
// alpha a player sees.
std::vector<std::string> shown_buttons(const json& line) {
  std::vector<std::string> out;
  const json& objects = line["objects"];
  for (auto& [path, o] : objects.items()) {
    const json* pg = component(o, "PauseGame");
    if (!pg || o["active_in_hierarchy"] != true) continue;
    if (!(*pg)["Pause"] && !(*pg)["Continie"] && !(*pg)["DefaultGo"]) continue;
    if (drawn_alpha(objects, path) >= 0.05f) out.push_back(path);
  }
  return out;
}

int count_events(const json& line, const std::string& kind, const std::string& needle) {
  int n = 0;
  for (const json& e : line["events"])
    if (e["kind"] == kind && e["detail"].get<std::string>().find(needle) != std::string::npos) ++n;
  return n;
}

// A press on `button` at the end of `script` (whose last line dumps everything) does what the
// button says: a scene change loads its scene, continue resumes the run and closes the table,
// pause opens the table and freezes the run.
void expect_button_works(const json& script, const json& settled, const std::string& button) {
  SCOPED_TRACE("pressing " + button);
  const json pg = *component(settled["objects"][button], "PauseGame");
  std::vector<json> lines =
      run_level(script + json::array({press_on(button), steps(60), dump({"HUD/PauseTable"})}));
  ASSERT_FALSE(lines.empty());
  const json& after = lines.back();
  const int pressed_in = settled["frame"].get<int>() + 1;
  int loads = 0;
  for (const json& e : after["events"])
    if (e["kind"] == "scene" && e["frame"].get<int>() >= pressed_in &&
        (!pg["DefaultGo"] || e["detail"] == pg["NameLevel"]))
      ++loads;
  if (pg["DefaultGo"]) {
    EXPECT_EQ(loads, 1) << "the scene change loads " << pg["NameLevel"];
  } else if (pg["Continie"]) {
    EXPECT_EQ(loads, 0);
    EXPECT_EQ(after["engine"]["time_scale"], 1);
    EXPECT_EQ(after["objects"]["HUD/PauseTable"]["active"], false);
  } else {
    EXPECT_EQ(after["engine"]["time_scale"], 0);
    EXPECT_EQ(after["objects"]["HUD/PauseTable"]["active"], true);
  }
}

// ---- the end screens hold their presses back ------------------------------------------------

// A press on an end screen's restart button, in the frame the screen appears or some frames of
// 0.02 s real time later, together with a press on the open field. The press is taken only once
// the screen is fully shown and 0.6 s of real time have gone since it appeared, whatever the time
// scale; before that neither press does anything: no click, no ball, no advertisement, no reload.
TEST(AppSimLevelScreens, EndScreensTakeNoPressUntilFullyShownAndSeenForAWhile) {
  struct Case {
    const char* what;
    bool finish;      // the result screen; else the game-over screen
    int scale_from;   // frames after the screen appeared at which the time scale changes
    double scale;     // to this
    int press_after;  // frames from the screen's appearance to the press's frame
    bool complete;    // the screen is fully shown when the press comes
    bool taken;
  };
  const Case cases[] = {
      {"game over: a press in the frame it appears", false, 0, 1, 0, false, false},
      {"game over: 0.62 s on, still fading in", false, 0, 1, 31, false, false},
      {"game over: fully shown, 1.2 s on", false, 0, 1, 60, true, true},
      {"game over at double speed: fully shown, 0.5 s on", false, 0, 2, 25, true, false},
      {"game over at double speed: fully shown, 0.62 s on", false, 0, 2, 31, true, true},
      {"result: a press in the frame it appears", true, 0, 1, 0, false, false},
      {"result: fully shown, 0.5 s on", true, 0, 1, 25, true, false},
      {"result: fully shown, 0.62 s on", true, 0, 1, 31, true, true},
      {"result: frozen once fully shown, 0.62 s on", true, 25, 0, 31, true, true},
  };
  const json run = json::array({steps(60)});
  const json game_over = run + json::array({drain()});
  const json finish = run + json::array({before_the_finish()});
  const int game_over_in = frames_until_active(game_over, kEndScreen, 40);
  const int result_in = frames_until_active(finish, kEndScreen, 300);
  ASSERT_GT(game_over_in, 0);
  ASSERT_GT(result_in, 0);

  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string button = c.finish ? kResultRestart : kTapReset;
    json script = c.finish ? finish : game_over;
    const int appear = c.finish ? result_in : game_over_in;
    if (c.press_after == 0) {
      script.push_back(steps(appear - 1));
    } else {
      script.push_back(steps(appear));
      if (c.scale_from > 0) script.push_back(frames(c.scale_from));
      script.push_back(time_scale(c.scale));
      script.push_back(frames(c.press_after - c.scale_from - 1));
    }
    script.push_back(dump({kCam, "HUD/EndFon/ResultInfo/ResultStars", button}));
    script.push_back(press_on(button));
    script.push_back({{"press", {270, 700}}});  // the open field, where a tap throws a ball
    script.push_back(frames(1));
    script.push_back(dump({button}));
    script.push_back(time_scale(1));
    script.push_back(steps(60));
    script.push_back(dump({button}));
    std::vector<json> lines = run_level(script);
    ASSERT_EQ(lines.size(), 3u);

    // The case is what it says: the screen has (not) finished showing when the press comes.
    const json& before = lines[0]["objects"];
    const bool complete = c.finish
                              ? !component(before["HUD/EndFon/ResultInfo/ResultStars"], "Text")
                                     ->at("text")
                                     .get<std::string>()
                                     .empty()
                              : component(before[kCam], "SystemKilling")->at("CycleGameOver") == 2;
    ASSERT_EQ(complete, c.complete);
    const json& press_frame = lines[1];
    ASSERT_EQ(before[button]["active_in_hierarchy"], c.press_after > 0);
    ASSERT_EQ(press_frame["objects"][button]["active_in_hierarchy"], true);

    EXPECT_EQ(count_events(press_frame, "sound", "throw"), 0);
    EXPECT_EQ(count_events(press_frame, "sound", button + ": sounds/click.wav"), c.taken ? 1 : 0);
    // A restart press also counts toward the next interstitial.
    EXPECT_EQ(count_events(press_frame, "prefs", "delete showIntersititalAdTime"), c.taken ? 1 : 0);
    EXPECT_EQ(count_events(lines[2], "scene", kLevel), c.taken ? 1 : 0);
    if (!c.taken) {
      EXPECT_EQ(component(lines[2]["objects"][button], "PauseGame")->at("NoLoop"), 0);
      EXPECT_EQ(count_events(lines[2], "sound", "click"), 0);
    }
  }
}

// ---- pause, continue, restart, menu, focus loss and the end of the run ------------------------

// The pause table half open when the reserve runs out: from the next step on it fades out while
// the red screen fades in, the game never freezes, and it is gone when the game-over screen
// appears.
TEST(AppSimLevelScreens, TableOpeningWhenTheRunEndsFadesOutBeforeTheGameOver) {
  const char* table = "HUD/PauseTable/PauseTableImage";
  json script = json::array({steps(50), press_on(kPause), steps(5), dump({table}), drain()});
  for (int i = 0; i < 20; ++i) {
    script.push_back(steps(1));
    script.push_back(dump({table, "HUD/PauseTable", kTapReset}));
  }
  std::vector<json> lines = run_level(script);
  ASSERT_EQ(lines.size(), 21u);
  float alpha = image_alpha(lines[0]["objects"][table]);
  ASSERT_GT(alpha, 0.3f);
  bool game_over = false;
  for (std::size_t i = 1; i < lines.size(); ++i) {
    SCOPED_TRACE("step " + std::to_string(i) + " after the reserve ran out");
    const json& o = lines[i]["objects"];
    EXPECT_EQ(lines[i]["engine"]["time_scale"], 1);
    const float now = image_alpha(o[table]);
    if (o["HUD/PauseTable"]["active"] == true) {
      EXPECT_LT(now, alpha);
    }
    alpha = now;
    if (active(o, kTapReset) && !game_over) {
      game_over = true;
      EXPECT_FALSE(active(o, "HUD/PauseTable"));
    }
  }
  EXPECT_TRUE(game_over);
}

// Each script plays the first second of the level and then a combination; once everything has
// settled the level shows one screen at most (the one the combination leads to), no curtain is
// left standing, and every button on the screen does what it says when pressed.
TEST(AppSimLevelScreens, NoCombinationLeavesTwoScreensOrADeadButton) {
  struct Case {
    const char* what;
    json script;
    int pauses;                        // presses the pause button takes (focus loss included)
    std::vector<std::string> screens;  // what the level shows at the end
    const char* scene;                 // the scene then
  };
  const json finish = before_the_finish();
  const json game_over = json::array({drain(), steps(150)});
  const std::vector<std::string> none;
  const std::vector<std::string> paused{"pause"}, over{"game over"}, result{"result"};
  const Case cases[] = {
      {"pause", {press_on(kPause)}, 1, paused, kLevel},
      {"focus lost", {focus(false), focus(true)}, 1, paused, kLevel},
      {"pause, continue", {press_on(kPause), steps(15), press_on(kContinue)}, 1, none, kLevel},
      {"focus lost, then continue",
       {focus(false), focus(true), steps(15), press_on(kContinue)},
       1,
       none,
       kLevel},
      {"pause, restart while the table opens",
       {press_on(kPause), steps(3), press_on(kRestart)},
       1,
       none,
       kLevel},
      {"pause, restart as the table is fully shown",
       {press_on(kPause), steps(10), press_on(kRestart)},
       1,
       none,
       kLevel},
      {"pause, menu as the table is fully shown",
       {press_on(kPause), steps(10), press_on(kMenu)},
       1,
       none,
       "Menu"},
      {"pause, restart, then menu under the curtains",
       {press_on(kPause), steps(15), press_on(kRestart), steps(3), press_on(kMenu)},
       1,
       none,
       kLevel},
      {"pause, restart, then pause under the curtains",
       {press_on(kPause), steps(15), press_on(kRestart), steps(12), press_on(kPause)},
       1,
       none,
       kLevel},
      {"pause, restart, focus lost under the curtains",
       {press_on(kPause), steps(15), press_on(kRestart), steps(12), focus(false), focus(true)},
       1,
       none,
       kLevel},
      {"pause a step before the reserve runs out",
       {press_on(kPause), steps(2), drain()},
       1,
       over,
       kLevel},
      {"pause, the reserve runs out as the table is nearly shown",
       {press_on(kPause), steps(8), drain()},
       1,
       over,
       kLevel},
      {"pause in the step the reserve runs out", {drain(), press_on(kPause)}, 0, over, kLevel},
      {"pause after the fatal hit, as the pause button fades",
       {set_reserve(40), hazard_hit(), steps(6), press_on(kPause)},
       0,
       over,
       kLevel},
      {"focus lost after the fatal hit",
       {set_reserve(40), hazard_hit(), steps(3), focus(false), focus(true)},
       0,
       over,
       kLevel},
      {"continue, the reserve runs out while the table closes",
       {press_on(kPause), steps(15), press_on(kContinue), steps(3), drain()},
       1,
       over,
       kLevel},
      {"game over, then focus lost", game_over + json::array({focus(false), focus(true)}), 0, over,
       kLevel},
      {"game over, then restart", game_over + json::array({press_on(kTapReset)}), 0, none, kLevel},
      {"game over, then menu", game_over + json::array({press_on(kResultMenu)}), 0, none, "Menu"},
      {"pause as the camera reaches the finish",
       {finish, press_on(kPause), steps(8)},
       1,
       result,
       kLevel},
      {"pause while the table closes at the finish",
       {press_on(kPause), steps(15), press_on(kContinue), finish, steps(3)},
       1,
       result,
       kLevel},
      {"focus lost in the glide to the finish",
       {finish, steps(20), focus(false), focus(true)},
       0,
       result,
       kLevel},
      {"finish, then restart", {finish, steps(200), press_on(kResultRestart)}, 0, none, kLevel},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const json script = json::array({steps(50)}) + c.script + json::array({steps(200), dump_all()});
    std::vector<json> lines = run_level(script);
    ASSERT_EQ(lines.size(), 1u);
    const json& settled = lines[0];
    EXPECT_EQ(count_events(settled, "sound", std::string(kPause) + ": sounds/click.wav"), c.pauses);
    EXPECT_EQ(settled["engine"]["scene"], c.scene);
    EXPECT_EQ(screens(settled), c.screens);
    std::vector<std::string> buttons = shown_buttons(settled);
    if (c.scene == std::string(kLevel)) {
      EXPECT_FALSE(buttons.empty()) << "nothing to press";
    }
    for (const std::string& b : buttons) expect_button_works(script, settled, b);
  }
}

}  // namespace
}  // namespace tf::test
