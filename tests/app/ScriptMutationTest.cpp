// Bad runner scripts never crash the runner. Real scripts, mutated with a fixed seed, are either
// refused with one message naming the script, or played on the runner's fixture scene; a step
// that cannot run ends the run with a message and an exit code.
#include <gtest/gtest.h>
#include <stdio.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

#include "AppRun.h"
#include "app/Options.h"
#include "app/Script.h"
#include "app/Sim.h"
#include "support/JsonMutator.h"

namespace tf::test {
namespace {

using json = nlohmann::json;

// Every command once, on the objects of tests/app/content/scenes/Small.json.
const char* const kEveryCommand = R"([
  {"comment": "start", "dump": "all"},
  {"steps": 3},
  {"frames": 2, "dt": 0.03},
  {"press": [270, 480]},
  {"press_on": "Btn"},
  {"press_on": "Drop"},
  {"pointer": [10, 20]},
  {"set": {"object": "Drop", "component": "RigidBody", "field": "velocity", "value": [0, 4, 0]}},
  {"set": {"object": "Canvas/Btn", "component": "Text", "field": "text", "value": "x"}},
  {"set": {"object": "Btn", "component": "Button", "field": "target", "value": "Mover"}},
  {"set_active": {"object": "Pair", "active": false}},
  {"time_scale": 0.5},
  {"gravity": [0, -3, 0]},
  {"quality": 1},
  {"call": {"object": "Mover", "component": "Animation", "op": "play"}},
  {"steps": 5},
  {"dump": {"objects": ["Drop", "Mover"], "fields": false}},
  {"load": "Other"},
  {"dump": ["Lonely"]},
  {"screenshot": "shot.png"}
])";

std::string read_text(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Fixed steps the script asks for, at most: frames of dt at the time scales it sets.
double step_cost(const std::vector<app::Step>& steps) {
  double scale = 1, cost = 0;
  for (const app::Step& s : steps) {
    if (s.kind == app::Step::Kind::TimeScale) scale = std::min(s.number, 100.0);
    if (s.kind == app::Step::Kind::Steps) cost += static_cast<double>(s.count) * (1 + scale);
    if (s.kind == app::Step::Kind::Frames) {
      double dt = s.dt < 0 ? 0.02 : s.dt;
      cost += static_cast<double>(s.count) * (1 + dt * scale / 0.02);
    }
  }
  return cost;
}

AppRun run_script(const std::string& script) {
  app::SimOptions o;
  o.scene = "Small";
  o.content_dir = app_content_dir();
  o.seed = 7;
  o.script_json = script;
  o.has_script_json = true;
  return run_sim_here(o);
}

TEST(ScriptMutation, MutatedScriptsRunOrGiveOneMessage) {
  const int kPerSource = 400;
  const double kMaxSteps = 3000;  // mutants asking for longer runs are only parsed
  std::vector<std::string> sources = {
      kEveryCommand, read_text(std::string(TF_CONTENT_DIR) + "/scripts/demo.json")};
  JsonMutator m(4242u);
  m.add_strings({"Small",  "Other",       "Drop",      "Mover",       "Canvas/Btn", "Pair/Twin",
                 "Crate",  "Floor",       "RigidBody", "BoxCollider", "Animation",  "Text",
                 "Button", "SoundSource", "velocity",  "mass",        "text",       "target",
                 "clip",   "play",        "stop",      "all",         "dt"});

  int ran = 0, refused = 0;
  for (std::size_t si = 0; si < sources.size(); ++si) {
    const std::string& text = sources[si];
    json tree = json::parse(text, nullptr, false);
    ASSERT_FALSE(tree.is_discarded());
    for (int i = 0; i < kPerSource; ++i) {
      std::string mutant = m.mutate(text, tree);
      SCOPED_TRACE("source " + std::to_string(si) + ", mutant " + std::to_string(i) + ": " +
                   mutant.substr(0, 400));
      std::vector<app::Step> steps;
      std::string err = app::parse_script("script.json", mutant, steps);
      if (!err.empty()) {
        ++refused;
        EXPECT_EQ(err.rfind("script.json: ", 0), 0u) << err;
        EXPECT_EQ(err.find('\n'), std::string::npos) << err;
        continue;
      }
      if (step_cost(steps) > kMaxSteps) continue;
      ++ran;
      AppRun c = run_script(mutant);
      EXPECT_TRUE(c.code == app::kExitOk || c.code == app::kExitContent ||
                  c.code == app::kExitUsage)
          << c.code;
      // Every dump line is JSON; a failed step says so in one line of its own.
      for (const std::string& line : AppRun::split(c.out))
        EXPECT_FALSE(json::parse(line, nullptr, false).is_discarded()) << line.substr(0, 200);
      for (const std::string& line : AppRun::split(c.err))
        EXPECT_EQ(line.rfind("tapflight: ", 0), 0u) << c.err;
      if (c.code != app::kExitOk) {
        EXPECT_FALSE(c.err.empty());
      }
    }
  }
  EXPECT_GT(ran, 100);
  EXPECT_GT(refused, 100);
}

}  // namespace
}  // namespace tf::test
