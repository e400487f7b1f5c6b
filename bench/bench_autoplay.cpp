// Throughput of `tapflight autoplay Level1` and the autoplayer's own share of it. The yardstick
// is the same run without the autoplayer: its presses and frames, recorded once before the
// timing, replayed by `tapflight sim` (which ends in the same world, byte for byte). Each
// iteration runs both whole commands in this process, one after the other, in alternating
// order: reading the content
// index, setting the world up, loading the level, playing every frame and tearing it down. The
// process's own start-up (the dynamic loader) is left out on both sides.
//   realtime_x   game time of the run over the autoplay command's wall time
//   share        1 - replay time / autoplay time: what the autoplayer adds
// Counters give the minimum and median over the iterations (targets: bench/targets.json).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "BenchStats.h"
#include "app/Autoplay.h"
#include "app/Options.h"
#include "app/ScriptRecorder.h"
#include "app/Sim.h"
#include "engine/content/Content.h"
#include "engine/core/World.h"
#include "game/GameTypes.h"

namespace {

using namespace tf;

constexpr const char* kLevel = "Level1";

app::AutoplayOptions autoplay_options() {
  app::AutoplayOptions o;
  o.level = kLevel;
  o.content_dir = TF_CONTENT_DIR;
  return o;
}

struct Recording {
  std::string script;
  double game_time = 0;
  std::string error;
};

// The autoplayer's run, recorded as a runner script.
Recording record() {
  Recording r;
  app::AutoplayOptions opts = autoplay_options();
  app::ScriptRecorder rec;
  opts.recorder = &rec;
  Content content(opts.content_dir, all_types());
  World world;
  std::string label;
  r.error = app::start_autoplay(world, content, opts, label, nullptr, stderr);
  if (!r.error.empty()) return r;
  app::AutoplayResult res = app::autoplay_world(world, opts, nullptr);
  if (!res.finished) r.error = "the recorded run did not finish the level";
  r.script = rec.text();
  r.game_time = world.game_time();
  return r;
}

void BM_AutoplayOverReplay(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  const Recording rec = record();
  if (!rec.error.empty()) {
    state.SkipWithError(rec.error.c_str());
    return;
  }
  app::SimOptions sim;
  sim.scene = kLevel;
  sim.content_dir = TF_CONTENT_DIR;
  sim.script_json = rec.script;
  sim.has_script_json = true;
  const app::AutoplayOptions opts = autoplay_options();
  std::FILE* null = std::fopen("/dev/null", "w");
  std::vector<double> autoplay_s, replay_s, realtime_x, share;
  // Seconds of wall time of one command (a failed one ends the benchmark).
  bool failed = false;
  auto timed = [&failed](auto run) {
    auto t0 = Clock::now();
    failed = failed || run() != 0;
    return std::chrono::duration<double>(Clock::now() - t0).count();
  };
  auto autoplay = [&] { return app::run_autoplay(opts, null, null); };
  auto replay = [&] { return app::run_sim(sim, null, null); };
  bool autoplay_first = true;
  for (auto _ : state) {
    // The order alternates, so that whatever the first of a pair pays (or saves) for coming
    // first falls on both sides alike.
    double at = 0, st = 0;
    if (autoplay_first) {
      at = timed(autoplay);
      st = timed(replay);
    } else {
      st = timed(replay);
      at = timed(autoplay);
    }
    autoplay_first = !autoplay_first;
    if (failed) {
      state.SkipWithError("autoplay or its replay failed");
      break;
    }
    autoplay_s.push_back(at);
    replay_s.push_back(st);
    realtime_x.push_back(rec.game_time / at);
    share.push_back(1 - st / at);
    state.SetIterationTime(at + st);
  }
  std::fclose(null);
  state.counters["game_s"] = rec.game_time;
  state.counters["autoplay_s_min"] = tf::bench::minimum(autoplay_s);
  state.counters["autoplay_s_median"] = tf::bench::median(autoplay_s);
  state.counters["replay_s_median"] = tf::bench::median(replay_s);
  state.counters["realtime_x_median"] = tf::bench::median(realtime_x);
  state.counters["share_min"] = tf::bench::minimum(share);
  state.counters["share_median"] = tf::bench::median(share);
}
BENCHMARK(BM_AutoplayOverReplay)->Unit(benchmark::kMillisecond)->Iterations(16)->UseManualTime();

}  // namespace

BENCHMARK_MAIN();
