// Cost of the effects muters: every SfxMuter reads "SFXVoulme" from the preference store once a
// frame. With the file-backed store the read is answered from memory, so a frame of 1,000
// muters costs about what it costs with the memory store. Target: at most 150 ns per muter and
// frame with the file-backed store, and no more than 1.5 times the memory store.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/audio/SoundSource.h"
#include "engine/core/World.h"
#include "engine/platform/PrefStore.h"
#include "game/GameTypes.h"
#include "game/options/SfxMuter.h"

namespace {

constexpr int kMuters = 1000;

struct MuterScene {
  tf::World world;
  explicit MuterScene(bool file) {
    if (file) {
      path = (std::filesystem::temp_directory_path() /
              ("tf_bench_prefs_" + std::to_string(::getpid()) + ".json"))
                 .string();
      world.set_prefs(std::make_unique<tf::FilePrefs>(path));
    }
    world.prefs().set_int("SFXVoulme", 1);
    for (int i = 0; i < kMuters; ++i) {
      tf::Object& o = world.create_object("Sfx" + std::to_string(i));
      o.add<tf::SoundSource>();
      o.add<tf::SfxMuter>();
    }
    world.frame(0);  // start-up
  }
  ~MuterScene() {
    if (!path.empty()) std::filesystem::remove(path);
  }
  std::string path;
};

void run(benchmark::State& st, bool file) {
  MuterScene s(file);
  for (auto _ : st) s.world.frame(0);
  st.counters["per_muter"] =
      benchmark::Counter(static_cast<double>(st.iterations()) * kMuters,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_MutersFileStore(benchmark::State& st) { run(st, true); }
void BM_MutersMemoryStore(benchmark::State& st) { run(st, false); }
BENCHMARK(BM_MutersFileStore)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MutersMemoryStore)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
