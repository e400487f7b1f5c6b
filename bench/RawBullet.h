// A Bullet dynamics world set up as a plain Bullet user would (default configuration, dbvt
// broadphase, sequential impulse solver): the yardstick the benchmarks hold the engine's
// physics layer against.
#pragma once

#include <btBulletDynamicsCommon.h>

namespace tf::bench {

struct RawBullet {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
};

}  // namespace tf::bench
