// Cost of loading a 2,000-object scene (Content::parse_scene + SceneBuilder::build_scene), beside
// parsing the same JSON text alone as the load parses it (parse_json_text). Target: the load costs
// at most 3 times the parse. BM_JsonParse is nlohmann::json::parse of the same text, for scale.
// BM_LoadLevel1: the whole load of the shipped Level1 with a fresh Content (its templates, clips
// and asset look-ups included), as `tapflight sim Level1` pays it after start-up.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "BenchStats.h"
#include "engine/content/Content.h"
#include "engine/core/World.h"
#include "engine/world/SceneBuilder.h"
#include "game/GameTypes.h"

namespace {

using nlohmann::json;

constexpr int kRooms = 200;
constexpr int kPerRoom = 9;  // children of each room: 200 x (1 + 9) = 2,000 objects

// A corridor of rooms: every object has a transform and a mesh; walls have colliders, some are
// triggers, some bodies; switches reference their room.
std::string make_scene() {
  json objects = json::array();
  for (int r = 0; r < kRooms; ++r) {
    json room = {
        {"name", "Room" + std::to_string(r)},
        {"id", "room" + std::to_string(r)},
        {"tag", "Mesh"},
        {"position", {0, 0, r * 20.0}},
        {"components",
         json::array({{{"type", "MeshRenderer"}, {"mesh", "plane"}, {"color", "#807060"}}})}};
    json children = json::array();
    for (int k = 0; k < kPerRoom; ++k) {
      json comps = json::array();
      comps.push_back({{"type", "MeshRenderer"},
                       {"mesh", k % 2 ? "cube" : "sphere"},
                       {"color", {0.5, 0.4, 0.3, 1}}});
      if (k % 5 == 4) {
        comps.push_back({{"type", "SphereCollider"}, {"radius", 0.4}, {"restitution", 0.5}});
        comps.push_back({{"type", "RigidBody"}, {"mass", 2}, {"drag", 0.1}});
      } else {
        comps.push_back(
            {{"type", "BoxCollider"}, {"size", {1, 2, 0.1}}, {"is_trigger", k % 3 == 0}});
      }
      if (k == 7)
        comps.push_back({{"type", "Button"},
                         {"target", "room" + std::to_string(r)},
                         {"component", "MeshRenderer"},
                         {"operation", "none"}});
      children.push_back({{"name", "Wall" + std::to_string(k)},
                          {"id", "wall" + std::to_string(r) + "_" + std::to_string(k)},
                          {"layer", k % 4},
                          {"position", {k - 4.0, 1.0, 0.5 * k}},
                          {"rotation", {0, 10.0 * k, 0}},
                          {"scale", {1, 1 + 0.1 * k, 1}},
                          {"components", comps}});
    }
    room["children"] = children;
    objects.push_back(room);
  }
  return json{{"objects", objects}}.dump(1);
}

const std::string& scene_text() {
  static const std::string text = make_scene();
  return text;
}

tf::Content& content() {
  static tf::Content c(TF_CONTENT_DIR, tf::all_types());
  return c;
}

void load_once(tf::World& w) {
  auto parsed = content().parse_scene("scenes/bench.json", scene_text());
  std::shared_ptr<const tf::SceneDef> def = parsed.value();
  const std::vector<std::string>& errs = parsed.errors();
  if (!errs.empty() || !def) throw std::runtime_error(errs.empty() ? "no scene" : errs.front());
  w.system<tf::SceneBuilder>().build_scene("scenes/bench.json", *def);
}

void BM_JsonParse(benchmark::State& st) {
  const std::string& text = scene_text();
  for (auto _ : st) {
    json j = json::parse(text);
    benchmark::DoNotOptimize(j);
  }
  st.counters["bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_JsonParse)->Unit(benchmark::kMillisecond);

void BM_LoadScene(benchmark::State& st) {
  for (auto _ : st) {
    st.PauseTiming();
    auto w = std::make_unique<tf::World>();
    tf::attach_content(*w, content());
    st.ResumeTiming();
    load_once(*w);
    st.PauseTiming();
    if (w->objects().size() != kRooms * (1 + kPerRoom)) st.SkipWithError("wrong object count");
    w.reset();
    st.ResumeTiming();
  }
}
BENCHMARK(BM_LoadScene)->Unit(benchmark::kMillisecond);

void BM_LoadLevel1(benchmark::State& st) {
  for (auto _ : st) {
    st.PauseTiming();
    auto w = std::make_unique<tf::World>();
    st.ResumeTiming();
    tf::Content c(TF_CONTENT_DIR, tf::all_types());
    tf::attach_content(*w, c);
    std::string e = w->load_scene_now("Level1");
    st.PauseTiming();
    if (!e.empty()) st.SkipWithError(e.c_str());
    w.reset();
    st.ResumeTiming();
  }
}
BENCHMARK(BM_LoadLevel1)->Unit(benchmark::kMillisecond);

// Both in the same iterations; "ratio" is load time over parse time (target <= 3).
void BM_LoadOverParse(benchmark::State& st) {
  using clock = std::chrono::steady_clock;
  double load_ns = 0, parse_ns = 0;
  std::vector<double> ratios;  // per iteration
  for (auto _ : st) {
    auto w = std::make_unique<tf::World>();
    tf::attach_content(*w, content());
    auto t0 = clock::now();
    load_once(*w);
    auto t1 = clock::now();
    {
      // The load's own parse; the tree is freed inside the timer, as the load frees its own.
      tf::Result<json> j = tf::parse_json_text("scenes/bench.json", scene_text());
      if (!j) st.SkipWithError(j.error().c_str());
      benchmark::DoNotOptimize(j);
    }
    auto t2 = clock::now();
    double load = std::chrono::duration<double, std::nano>(t1 - t0).count();
    double parse = std::chrono::duration<double, std::nano>(t2 - t1).count();
    load_ns += load;
    parse_ns += parse;
    ratios.push_back(parse > 0 ? load / parse : 0);
  }
  st.counters["ratio"] = parse_ns > 0 ? load_ns / parse_ns : 0;
  st.counters["ratio_min"] = tf::bench::minimum(ratios);
  st.counters["ratio_median"] = tf::bench::median(ratios);
  st.counters["load_ms"] = load_ns / 1e6 / static_cast<double>(st.iterations());
  st.counters["parse_ms"] = parse_ns / 1e6 / static_cast<double>(st.iterations());
}
BENCHMARK(BM_LoadOverParse)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
