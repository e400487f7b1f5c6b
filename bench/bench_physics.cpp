// A room of 300 dynamic bodies (balls and box shards) falling and bouncing against static
// walls and floor, stepped through the engine's physics layer (objects, components, the World
// frame) and, in the same run, the same bodies with the same settings stepped by Bullet alone.
// Each iteration simulates one episode of kSteps fixed steps from the same start; the
// reported time is per fixed step. Every episode of a benchmark must end with the same pose of
// every body, bit for bit, as its first (else the benchmark fails): each iteration times the
// same simulation. The last lines print our layer's time over raw Bullet's, min and median
// over the repetitions (--benchmark_repetitions=N).
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <bit>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "BenchStats.h"
#include "EpisodePoses.h"
#include "RawBullet.h"
#include "engine/core/World.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"

namespace {

using namespace tf;
using tf::bench::add_pose;
using tf::bench::Poses;
using tf::bench::same_as_first;

constexpr int kBodies = 300;
constexpr int kSteps = 150;  // 3 seconds: the pile is still falling and bouncing
constexpr float kStep = 0.02f;
const int kSubsteps = PhysicsSettings{}.substeps;  // the layer's default
constexpr float kBallRadius = 0.15f;
const Vec3 kShardSize{0.3f, 0.08f, 0.2f};

struct Wall {
  Vec3 center, size;
};
const Wall kWalls[] = {
    {{0, -0.5f, 0}, {12, 1, 12}},  // floor: top at y = 0
    {{-6.25f, 4, 0}, {0.5f, 8, 12}}, {{6.25f, 4, 0}, {0.5f, 8, 12}},
    {{0, 4, -6.25f}, {12, 8, 0.5f}}, {{0, 4, 6.25f}, {12, 8, 0.5f}},
};

using Start = tf::bench::BodyStart;

// Deterministic start: a 10 x 10 grid of columns, three layers, scattered speeds.
std::vector<Start> starts() {
  std::vector<Start> out;
  tf::bench::Scatter rnd{12345u};
  for (int i = 0; i < kBodies; ++i) {
    int gx = i % 10, gz = (i / 10) % 10, layer = i / 100;
    Start s;
    s.ball = i % 2 == 0;
    s.position = {-4.5f + gx + 0.2f * rnd(), 1.5f + 1.8f * layer + 0.3f * rnd(),
                  -4.5f + gz + 0.2f * rnd()};
    s.velocity = {3 * rnd(), 2 * rnd(), 3 * rnd()};
    out.push_back(s);
  }
  return out;
}

// ---- the engine's layer ----------------------------------------------------------------------

struct LayerRoom {
  World world;
  std::vector<Object*> bodies;

  LayerRoom() {
    Object& room = world.create_object("Room");
    for (const Wall& w : kWalls) {
      Object& o = world.create_object("Wall", &room);
      o.set_position(w.center);
      auto& c = o.add<BoxCollider>();
      c.shape.size = w.size;
      c.settings.restitution = 1;
    }
    for (const Start& s : starts()) {
      Object& o = world.create_object(s.ball ? "Ball" : "Shard", &room);
      o.set_position(s.position);
      if (s.ball) {
        auto& c = o.add<SphereCollider>();
        c.shape.radius = kBallRadius;
        c.settings.restitution = 0.6f;
      } else {
        auto& c = o.add<BoxCollider>();
        c.shape.size = kShardSize;
      }
      auto& rb = o.add<RigidBody>();
      rb.continuous = s.ball;
      rb.set_velocity(s.velocity);
      bodies.push_back(&o);
    }
    world.run_frames(1, 0);  // start-up, no step
  }

  Poses poses() const { return tf::bench::object_poses(bodies); }
};

// ---- Bullet alone, same bodies, same settings --------------------------------------------------

struct RawRoom : tf::bench::RawBullet {
  std::vector<std::unique_ptr<btCollisionShape>> shapes;
  std::vector<std::unique_ptr<btCollisionObject>> statics;
  std::vector<std::unique_ptr<btRigidBody>> bodies;

  RawRoom() {
    world.setForceUpdateAllAabbs(false);
    btVector3 g(0, -9.81f, 0);
    world.setGravity(g);
    for (const Wall& w : kWalls) {
      shapes.push_back(std::make_unique<btBoxShape>(
          btVector3(w.size.x * 0.5f, w.size.y * 0.5f, w.size.z * 0.5f)));
      auto co = std::make_unique<btCollisionObject>();
      co->setCollisionShape(shapes.back().get());
      co->setWorldTransform(
          btTransform(btQuaternion::getIdentity(), btVector3(w.center.x, w.center.y, w.center.z)));
      co->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
      co->setActivationState(ISLAND_SLEEPING);
      co->setRestitution(1);
      co->setFriction(0.5f);
      world.addCollisionObject(co.get(), btBroadphaseProxy::StaticFilter,
                               btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
      statics.push_back(std::move(co));
    }
    btSphereShape* ball = new btSphereShape(kBallRadius);
    btBoxShape* shard =
        new btBoxShape(btVector3(kShardSize.x * 0.5f, kShardSize.y * 0.5f, kShardSize.z * 0.5f));
    shapes.emplace_back(ball);
    shapes.emplace_back(shard);
    for (const Start& s : starts()) {
      btCollisionShape* shape = s.ball ? static_cast<btCollisionShape*>(ball) : shard;
      auto body = tf::bench::default_body(
          shape, btVector3(s.position.x, s.position.y, s.position.z),
          btVector3(s.velocity.x, s.velocity.y, s.velocity.z), s.ball ? 0.6f : 0.3f, g);
      world.addRigidBody(body.get());
      bodies.push_back(std::move(body));
    }
  }
  ~RawRoom() {
    for (auto& b : bodies) world.removeRigidBody(b.get());
    for (auto& s : statics) world.removeCollisionObject(s.get());
  }

  void step() {
    for (int i = 0; i < kSubsteps; ++i) world.stepSimulation(kStep / kSubsteps, 0);
  }

  Poses poses() const {
    Poses out;
    for (auto& b : bodies) {
      const btVector3& p = b->getWorldTransform().getOrigin();
      btQuaternion q = b->getWorldTransform().getRotation();
      add_pose(out, {p.x(), p.y(), p.z(), q.w(), q.x(), q.y(), q.z()});
    }
    return out;
  }
};

template <class Room, class Step>
void run_episodes(benchmark::State& state, Step step) {
  Poses first;
  for (auto _ : state) {
    state.PauseTiming();
    auto room = std::make_unique<Room>();
    state.ResumeTiming();
    for (int i = 0; i < kSteps; ++i) step(*room);
    state.PauseTiming();
    bool same = same_as_first(state, first, room->poses(), "episode");
    room.reset();
    state.ResumeTiming();
    if (!same) break;
  }
  state.SetItemsProcessed(state.iterations() * kSteps);
}

// One raw episode and one layer episode per iteration, alternating, each timed on its own:
// the ratio holds up while the machine's load drifts.
void BM_Interleaved(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  double raw = 0, layer = 0;
  std::vector<double> ratios;  // per iteration
  Poses raw_first, layer_first;
  for (auto _ : state) {
    auto r = std::make_unique<RawRoom>();
    auto t0 = Clock::now();
    for (int i = 0; i < kSteps; ++i) r->step();
    auto t1 = Clock::now();
    bool same = same_as_first(state, raw_first, r->poses(), "raw Bullet");
    r.reset();
    auto l = std::make_unique<LayerRoom>();
    auto t2 = Clock::now();
    for (int i = 0; i < kSteps; ++i) l->world.run_steps(1);
    auto t3 = Clock::now();
    same = same && same_as_first(state, layer_first, l->poses(), "layer");
    l.reset();
    double raw_ms = std::chrono::duration<double, std::milli>(t1 - t0).count();
    double layer_ms = std::chrono::duration<double, std::milli>(t3 - t2).count();
    raw += raw_ms;
    layer += layer_ms;
    ratios.push_back(layer_ms / raw_ms);
    state.SetIterationTime(std::chrono::duration<double>(t3 - t2 + t1 - t0).count());
    if (!same) break;
  }
  double n = static_cast<double>(state.iterations()) * kSteps;
  state.counters["raw_ms_per_step"] = raw / n;
  state.counters["layer_ms_per_step"] = layer / n;
  state.counters["ratio_min"] = tf::bench::minimum(ratios);
  state.counters["ratio_median"] = tf::bench::median(ratios);
}

void BM_LayerFrames(benchmark::State& state) {
  run_episodes<LayerRoom>(state, [](LayerRoom& r) { r.world.run_steps(1); });
}
void BM_LayerPhysicsStep(benchmark::State& state) {
  run_episodes<LayerRoom>(state, [](LayerRoom& r) {
    PhysicsWorld::of(r.world).step(kStep);
    benchmark::DoNotOptimize(PhysicsWorld::of(r.world).take_events());
  });
}
void BM_RawBullet(benchmark::State& state) {
  run_episodes<RawRoom>(state, [](RawRoom& r) { r.step(); });
}

BENCHMARK(BM_RawBullet)->Unit(benchmark::kMillisecond)->MinTime(2)->UseRealTime();
BENCHMARK(BM_LayerFrames)->Unit(benchmark::kMillisecond)->MinTime(2)->UseRealTime();
BENCHMARK(BM_LayerPhysicsStep)->Unit(benchmark::kMillisecond)->MinTime(2)->UseRealTime();
BENCHMARK(BM_RawBullet)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2)
    ->UseRealTime()
    ->Name("BM_RawBullet_again");
BENCHMARK(BM_Interleaved)->Unit(benchmark::kMillisecond)->MinTime(6)->UseManualTime();

// Prints each layer benchmark's time per step over raw Bullet's (separate runs).
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs)
      if (r.run_type == Run::RT_Iteration && r.iterations > 0)
        per_step_[r.run_name.function_name].push_back(r.GetAdjustedRealTime() / kSteps);
    ConsoleReporter::ReportRuns(runs);
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    std::vector<double> raw;  // both raw Bullet benchmarks, every repetition
    for (auto& [name, t] : per_step_)
      if (name.rfind("BM_RawBullet", 0) == 0) raw.insert(raw.end(), t.begin(), t.end());
    if (raw.empty()) return;
    const double raw_min = tf::bench::minimum(raw), raw_median = tf::bench::median(raw);
    std::printf("separate runs, ms per step, min / median over repetitions:\n");
    std::printf("raw Bullet: %.3f / %.3f (%zu runs)\n", raw_min, raw_median, raw.size());
    for (auto& [name, t] : per_step_)
      if (name.rfind("BM_Layer", 0) == 0) {
        const double mn = tf::bench::minimum(t), md = tf::bench::median(t);
        std::printf("%s: %.3f / %.3f, %.3f / %.3f x raw Bullet (%zu runs)\n", name.c_str(), mn, md,
                    mn / raw_min, md / raw_median, t.size());
      }
  }

 private:
  std::map<std::string, std::vector<double>> per_step_;  // by benchmark, one entry a repetition
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
