// Episodes of a benchmark: a deterministic start, poses at the end as bits, and the check that
// every episode of a benchmark ends where its first did: each iteration then times the same
// simulation.
#pragma once

#include <benchmark/benchmark.h>

#include <bit>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace tf::bench {

// Every body's position and rotation as bits, in creation order.
using Poses = std::vector<uint32_t>;

inline void add_pose(Poses& out, std::initializer_list<float> values) {
  for (float v : values) out.push_back(std::bit_cast<uint32_t>(v));
}

// A dynamic body an episode starts with: a ball (a continuous sphere) or a shard (a box).
struct BodyStart {
  bool ball;
  Vec3 position, velocity;  // world units, world units per second
};

// The world poses of the layer's bodies, in the order given.
inline Poses object_poses(const std::vector<Object*>& bodies) {
  Poses out;
  for (const Object* o : bodies) {
    const Vec3 p = o->position();
    const Quat q = o->rotation();
    add_pose(out, {p.x, p.y, p.z, q.w, q.x, q.y, q.z});
  }
  return out;
}

// Deterministic scatter for an episode's start: values in [-1, 1) from a seed, the same on
// every machine.
struct Scatter {
  uint32_t seed;
  float operator()() {
    seed = seed * 1664525u + 1013904223u;
    return static_cast<float>(seed >> 8) / static_cast<float>(1u << 24) * 2 - 1;
  }
};

// Keeps the first episode's poses; fails the benchmark (and returns false) when a later
// episode ends with other poses. `side` names the simulation in the error.
inline bool same_as_first(benchmark::State& state, Poses& first, Poses now, const char* side) {
  if (first.empty()) {
    first = std::move(now);
    return true;
  }
  if (now == first) return true;
  state.SkipWithError(
      (std::string(side) + ": an episode ended with other poses than the first").c_str());
  return false;
}

}  // namespace tf::bench
