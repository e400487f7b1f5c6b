// Placeholder until the Bullet world lands: no bodies, no events, no hits.
#include "engine/physics/PhysicsWorld.h"

#include "engine/core/World.h"
#include "engine/physics/Physics.h"

namespace tf {

struct PhysicsWorld::Impl {};

PhysicsWorld::PhysicsWorld(World&) : impl_(std::make_unique<Impl>()) {}
PhysicsWorld::~PhysicsWorld() = default;
void PhysicsWorld::step(double) {}
std::vector<PhysicsEvent> PhysicsWorld::take_events() { return {}; }
std::optional<RayHit> PhysicsWorld::raycast(const Vec3&, const Vec3&, float, uint32_t) const {
  return std::nullopt;
}
void PhysicsWorld::add_collider(Component&) {}
void PhysicsWorld::remove_collider(Component&) {}
void PhysicsWorld::add_body(RigidBody&) {}
void PhysicsWorld::remove_body(RigidBody&) {}
void PhysicsWorld::body_changed(RigidBody&) {}
Object* scene_press_target(World&, Vec2) { return nullptr; }

}  // namespace tf
