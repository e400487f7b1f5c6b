// `tapflight autoplay --write-script`: the presses and frames of a run, written as a runner
// script, replay in `tapflight sim` to the same world. The autoplayer is measured against that
// replay, so a replay that drifts (a press point rounded, frames miscounted, a press in the wrong
// frame, the menu's presses left out) would make the yardstick another run.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "app/AppRun.h"
#include "app/Autoplay.h"
#include "app/Dump.h"
#include "app/ScriptRecorder.h"
#include "app/Sim.h"
#include "engine/content/Content.h"
#include "engine/core/World.h"
#include "game/GameTypes.h"
#include "support/TestWorld.h"

namespace tf::test {
namespace {

// What a FILE* received, as text.
std::string contents(std::FILE* f) {
  std::string s;
  std::rewind(f);
  char buf[4096];
  for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) s.append(buf, n);
  return s;
}

struct Replayed {
  app::AutoplayResult result;
  long long frames = 0;
  std::string autoplay_dump;  // the autoplayer's world at the end
  std::string sim_dump;       // the replay's world at the end
  std::string sim_err;
  int sim_code = -1;
};

// Plays `opts` as `tapflight autoplay` does, recording; dumps the world; replays the recording
// with `tapflight sim` (one dump of everything at its end) and returns both dumps.
Replayed play_and_replay(app::AutoplayOptions opts) {
  Replayed r;
  app::ScriptRecorder rec;
  opts.recorder = &rec;
  opts.content_dir = TF_CONTENT_DIR;
  Content content(opts.content_dir, all_types());
  World world;
  std::string label;
  std::string e = app::start_autoplay(world, content, opts, label, nullptr, stderr);
  EXPECT_EQ(e, "");
  if (!e.empty()) return r;
  r.result = app::autoplay_world(world, opts, nullptr);
  r.frames = rec.frames();
  r.autoplay_dump = app::dump_line(world, {}, label);

  std::string script = rec.text("a comment");
  script.replace(script.rfind(']'), 1, ",\n {\"dump\": \"all\"}]");
  app::SimOptions sim;
  sim.scene = label;
  sim.content_dir = opts.content_dir;
  sim.seed = opts.seed;
  sim.script_json = script;
  sim.has_script_json = true;
  std::FILE* out = std::tmpfile();
  std::FILE* err = std::tmpfile();
  r.sim_code = app::run_sim(sim, out, err);
  const std::string lines = contents(out);
  r.sim_dump = lines.substr(0, lines.find('\n'));
  r.sim_err = contents(err);
  std::fclose(out);
  std::fclose(err);
  return r;
}

TEST(AutoplayScript, ReplayEndsInTheSameWorldByteForByte) {
  struct Case {
    const char* what;
    app::AutoplayOptions opts;
  };
  app::AutoplayOptions level1;  // the whole level: dozens of throws, breaks and hazard hits
  level1.level = "Level1";
  level1.seed = 3;
  app::AutoplayOptions menu;  // the menu's paging and button presses come first
  menu.level = "Tutorial";
  menu.from_menu = true;
  menu.max_time = 8;
  for (const Case& c : {Case{"Level1 to its end", level1}, Case{"Tutorial from the menu", menu}}) {
    SCOPED_TRACE(c.what);
    Replayed r = play_and_replay(c.opts);
    ASSERT_EQ(r.sim_code, 0) << r.sim_err;
    EXPECT_GT(r.result.presses, c.opts.from_menu ? 0 : 20);
    EXPECT_NE(r.autoplay_dump.find("\"frame\":" + std::to_string(r.frames) + ","),
              std::string::npos);
    // Same stars, distance, prefs, events (sounds, scene loads, ads), every object's pose.
    EXPECT_TRUE(r.autoplay_dump == r.sim_dump) << "autoplay: " << r.autoplay_dump.substr(0, 300)
                                               << "\nsim:      " << r.sim_dump.substr(0, 300);
  }
}

TEST(AutoplayScript, WrittenFileStatesTheOutcomeAndReplaysFromTheCommandLine) {
  TempDir tmp;
  const std::string file = tmp / "run.json";
  AppRun a = run_app({"autoplay", "Tutorial", "--seed", "5", "--write-script", file});
  ASSERT_EQ(a.code, 0) << a.err;
  std::string result = a.out_lines().at(a.out_lines().size() - 2);
  ASSERT_EQ(result.rfind("result finished ", 0), 0u) << result;
  nlohmann::json script = nlohmann::json::parse(read_all(file));
  ASSERT_TRUE(script.is_array());
  const std::string comment = script.at(0).value("comment", "");
  EXPECT_NE(comment.find(result.substr(7)), std::string::npos) << comment;
  EXPECT_NE(comment.find("tapflight sim Tutorial --seed 5 --script"), std::string::npos) << comment;

  script.push_back({{"dump", {"Main Camera"}}});
  write_all(file, script.dump());
  AppRun s = run_app({"sim", "Tutorial", "--seed", "5", "--script", file});
  ASSERT_EQ(s.code, 0) << s.err;
  nlohmann::json dump = s.json_lines().at(0);
  // The prefs line of autoplay lists the same store as the replay's dump.
  std::string prefs = "prefs";
  for (auto& [k, v] : dump["prefs"].items()) prefs += " " + k + "=" + std::to_string(v.get<int>());
  EXPECT_EQ(a.out_lines().back(), prefs);

  // A path that cannot be written fails before the run.
  AppRun bad = run_app({"autoplay", "Tutorial", "--write-script", tmp / "no/such/dir/run.json"});
  EXPECT_EQ(bad.code, 1);
  EXPECT_NE(bad.err.find("cannot write"), std::string::npos) << bad.err;
  EXPECT_EQ(bad.out, "");
}

}  // namespace
}  // namespace tf::test
