// A Bullet dynamics world set up as the engine's physics layer sets up its own (the same
// pools, closed-form sphere-box algorithm and solver settings, dbvt broadphase, sequential
// impulse solver), with nothing of the layer on top: the yardstick the benchmarks hold the
// layer against. RawBulletOf<W> makes the world a W (a btDiscreteDynamicsWorld with a change
// of the benchmark's own).
#pragma once

#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <memory>

#include "engine/physics/PhysicsWorld.h"
#include "physics/BulletSetup.h"

namespace tf::bench {

template <class W = btDiscreteDynamicsWorld>
struct RawBulletOf {
  RawBulletOf() {
    physics::register_sphere_box(dispatcher, sphere_box, box_sphere);
    physics::set_solver(world.getSolverInfo(), PhysicsSettings{}.solver_iterations);
  }
  btDefaultCollisionConfiguration config{physics::pool_sizes()};
  btSphereBoxCollisionAlgorithm::CreateFunc sphere_box, box_sphere;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  W world{&dispatcher, &broadphase, &solver, &config};
};

using RawBullet = RawBulletOf<>;

// A 1 kg body as the engine's layer makes one for a RigidBody of default settings: friction
// 0.5, no linear damping, angular damping 0.05 per second, `gravity` its own. Not yet added
// to a world.
inline std::unique_ptr<btRigidBody> default_body(btCollisionShape* shape, const btVector3& position,
                                                 const btVector3& velocity, float restitution,
                                                 const btVector3& gravity) {
  btVector3 inertia;
  shape->calculateLocalInertia(1, inertia);
  btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, shape, inertia);
  info.m_startWorldTransform.setOrigin(position);
  info.m_friction = 0.5f;
  info.m_restitution = restitution;
  info.m_linearDamping = 0;
  info.m_angularDamping = 1 - std::exp(-0.05f);
  auto body = std::make_unique<btRigidBody>(info);
  body->setFlags(body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
  body->setGravity(gravity);
  body->setLinearVelocity(velocity);
  return body;
}

}  // namespace tf::bench
