// A Bullet dynamics world set up as a plain Bullet user would (default configuration with
// Bullet's own closed-form sphere-box algorithm registered, as the engine's layer does; dbvt
// broadphase, sequential impulse solver): the yardstick the benchmarks hold the engine's
// physics layer against. RawBulletOf<W> makes the world a W (a btDiscreteDynamicsWorld with a
// change of the benchmark's own).
#pragma once

#include <BulletCollision/CollisionDispatch/btSphereBoxCollisionAlgorithm.h>
#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <memory>

namespace tf::bench {

template <class W = btDiscreteDynamicsWorld>
struct RawBulletOf {
  RawBulletOf() {
    box_sphere.m_swapped = true;
    dispatcher.registerCollisionCreateFunc(SPHERE_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE, &sphere_box);
    dispatcher.registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, SPHERE_SHAPE_PROXYTYPE, &box_sphere);
  }
  btDefaultCollisionConfiguration config;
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
