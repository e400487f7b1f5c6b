// A Bullet dynamics world set up as a plain Bullet user would (default configuration, dbvt
// broadphase, sequential impulse solver): the yardstick the benchmarks hold the engine's
// physics layer against. RawBulletOf<W> makes the world a W (a btDiscreteDynamicsWorld with a
// change of the benchmark's own).
#pragma once

#include <btBulletDynamicsCommon.h>

namespace tf::bench {

template <class W = btDiscreteDynamicsWorld>
struct RawBulletOf {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  W world{&dispatcher, &broadphase, &solver, &config};
};

using RawBullet = RawBulletOf<>;

}  // namespace tf::bench
