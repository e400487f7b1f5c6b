// Removing many colliders: a grid of static boxes (a level's rooms) made through the engine's
// layer and, in the same run, the same boxes in Bullet alone. Each iteration builds one world of
// each untimed, then times taking it down: the layer's World destroyed (every object, component
// and collider with it) against raw Bullet removing and freeing every collision object and its
// shape, then its world. The two alternate, so the ratio holds up while the machine's load
// drifts; the counters give the minimum and median of the per-iteration times and of their ratio.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "BenchStats.h"
#include "RawBullet.h"
#include "engine/core/World.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"

namespace {

using namespace tf;

constexpr float kPitch = 1.5f;  // grid spacing of the boxes, world units
const Vec3 kBoxSize{1, 1, 1};

Vec3 grid_position(int i) {
  return {kPitch * static_cast<float>(i % 100), 0, kPitch * static_cast<float>(i / 100)};
}

std::unique_ptr<World> layer_world(int n) {
  auto world = std::make_unique<World>();
  Object& room = world->create_object("Room");
  for (int i = 0; i < n; ++i) {
    Object& o = world->create_object("Wall", &room);
    o.set_position(grid_position(i));
    o.add<BoxCollider>().shape.size = kBoxSize;
  }
  world->run_frames(1, 0);  // start-up: every collider is in Bullet
  return world;
}

struct RawWorld : tf::bench::RawBullet {
  std::vector<std::unique_ptr<btCollisionShape>> shapes;
  std::vector<std::unique_ptr<btCollisionObject>> objects;

  explicit RawWorld(int n) {
    for (int i = 0; i < n; ++i) {
      Vec3 p = grid_position(i);
      shapes.push_back(std::make_unique<btBoxShape>(
          btVector3(kBoxSize.x * 0.5f, kBoxSize.y * 0.5f, kBoxSize.z * 0.5f)));
      auto co = std::make_unique<btCollisionObject>();
      co->setCollisionShape(shapes.back().get());
      co->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z)));
      co->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
      co->setActivationState(ISLAND_SLEEPING);
      world.addCollisionObject(co.get(), btBroadphaseProxy::StaticFilter,
                               btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
      objects.push_back(std::move(co));
    }
  }
  // Removes every object, oldest first, then frees them and the world.
  ~RawWorld() {
    for (auto& o : objects) world.removeCollisionObject(o.get());
    objects.clear();
    shapes.clear();
  }
};

void BM_TeardownStatic(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  const int n = static_cast<int>(state.range(0));
  std::vector<double> raw, layer, ratio;
  for (auto _ : state) {
    auto r = std::make_unique<RawWorld>(n);
    auto t0 = Clock::now();
    r.reset();
    auto t1 = Clock::now();
    auto l = layer_world(n);
    auto t2 = Clock::now();
    l.reset();
    auto t3 = Clock::now();
    raw.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
    layer.push_back(std::chrono::duration<double, std::milli>(t3 - t2).count());
    ratio.push_back(layer.back() / raw.back());
    state.SetIterationTime(std::chrono::duration<double>(t3 - t2 + t1 - t0).count());
  }
  state.counters["raw_ms_min"] = tf::bench::minimum(raw);
  state.counters["raw_ms_median"] = tf::bench::median(raw);
  state.counters["layer_ms_min"] = tf::bench::minimum(layer);
  state.counters["layer_ms_median"] = tf::bench::median(layer);
  state.counters["ratio_min"] = tf::bench::minimum(ratio);
  state.counters["ratio_median"] = tf::bench::median(ratio);  // target: at most 3
}

BENCHMARK(BM_TeardownStatic)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(3)
    ->UseManualTime();

}  // namespace

BENCHMARK_MAIN();
