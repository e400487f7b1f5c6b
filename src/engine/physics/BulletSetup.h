// How the physics layer sets up Bullet, shared with the benchmarks that hold the layer against
// Bullet alone (so both sides run with the same pools, algorithms and solver settings).
#pragma once

#include <BulletCollision/CollisionDispatch/btSphereBoxCollisionAlgorithm.h>
#include <btBulletDynamicsCommon.h>

namespace tf::physics {

// Bullet keeps contact manifolds and pair algorithms in pools it fills at construction and
// goes to the heap past them. Its default of 4,096 each is megabytes written before the first
// step; a level has a few hundred pairs at most.
inline btDefaultCollisionConstructionInfo pool_sizes() {
  btDefaultCollisionConstructionInfo info;
  info.m_defaultMaxPersistentManifoldPoolSize = 512;
  info.m_defaultMaxCollisionAlgorithmPoolSize = 512;
  return info;
}

// Sphere against box in closed form (the nearest point of the rounded box) instead of
// Bullet's default, the general convex algorithm: the same contact, a fraction of the work.
// The create functions must outlive the dispatcher.
inline void register_sphere_box(btCollisionDispatcher& dispatcher,
                                btSphereBoxCollisionAlgorithm::CreateFunc& sphere_box,
                                btSphereBoxCollisionAlgorithm::CreateFunc& box_sphere) {
  box_sphere.m_swapped = true;
  dispatcher.registerCollisionCreateFunc(SPHERE_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE, &sphere_box);
  dispatcher.registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, SPHERE_SHAPE_PROXYTYPE, &box_sphere);
}

// The solver settings of a layer world with `solver_iterations` passes.
inline void set_solver(btContactSolverInfo& info, int solver_iterations) {
  // Penetration is pushed out without adding speed (Bullet's default adds speed for shallow
  // penetration, which makes bodies that should land dead hop off the ground).
  info.m_splitImpulsePenetrationThreshold = 0;
  info.m_numIterations = solver_iterations;
}

}  // namespace tf::physics
