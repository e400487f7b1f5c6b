// Cost of World::frame per component callback, beside a plain loop of virtual calls over the same
// components. One frame of exactly one fixed step makes two callbacks per component
// (fixed_update and update). Target: the frame costs at most 1.5 times the plain loop.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/World.h"

namespace {

constexpr int kComponents = 10000;
constexpr double kCallbacksPerFrame = 2.0 * kComponents;

class Ticker : public tf::Component {
 public:
  void fixed_update() override { ++steps; }
  void update() override { ++frames; }
  int64_t steps = 0;
  int64_t frames = 0;
};

// 10,000 objects with one ticking component each, started.
struct TickScene {
  tf::World world;
  std::vector<tf::Component*> components;
  TickScene() {
    components.reserve(kComponents);
    for (int i = 0; i < kComponents; ++i) {
      std::string name = "T";
      name += std::to_string(i);
      components.push_back(&world.create_object(std::move(name)).add<Ticker>());
    }
    world.frame(world.fixed_step());  // start-up
  }
  void plain_loop() {
    for (tf::Component* c : components) c->fixed_update();
    for (tf::Component* c : components) c->update();
  }
};

benchmark::Counter per_callback(const benchmark::State& st) {
  return benchmark::Counter(static_cast<double>(st.iterations()) * kCallbacksPerFrame,
                            benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_WorldFrame(benchmark::State& st) {
  TickScene s;
  const double dt = s.world.fixed_step();
  for (auto _ : st) s.world.frame(dt);
  benchmark::DoNotOptimize(s.world.physics_step_count());
  st.counters["per_callback"] = per_callback(st);
}
BENCHMARK(BM_WorldFrame)->Unit(benchmark::kMicrosecond);

void BM_PlainVirtualLoop(benchmark::State& st) {
  TickScene s;
  for (auto _ : st) {
    s.plain_loop();
    benchmark::ClobberMemory();
  }
  st.counters["per_callback"] = per_callback(st);
}
BENCHMARK(BM_PlainVirtualLoop)->Unit(benchmark::kMicrosecond);

// Both, alternating in the same iterations; "ratio" is frame time over loop time (target <= 1.5).
void BM_FrameOverLoop(benchmark::State& st) {
  using clock = std::chrono::steady_clock;
  TickScene s;
  const double dt = s.world.fixed_step();
  double frame_ns = 0, loop_ns = 0;
  for (auto _ : st) {
    auto t0 = clock::now();
    s.world.frame(dt);
    auto t1 = clock::now();
    s.plain_loop();
    benchmark::ClobberMemory();
    auto t2 = clock::now();
    frame_ns += std::chrono::duration<double, std::nano>(t1 - t0).count();
    loop_ns += std::chrono::duration<double, std::nano>(t2 - t1).count();
  }
  st.counters["ratio"] = loop_ns > 0 ? frame_ns / loop_ns : 0;
  st.counters["frame_ns_per_callback"] =
      frame_ns / (static_cast<double>(st.iterations()) * kCallbacksPerFrame);
  st.counters["loop_ns_per_callback"] =
      loop_ns / (static_cast<double>(st.iterations()) * kCallbacksPerFrame);
}
BENCHMARK(BM_FrameOverLoop)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
