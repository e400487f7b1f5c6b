/*
 * Connects the physics components to their world's PhysicsWorld: enabling registers a component,
 * disabling removes it. Body setters store the value and wake the simulated body; the next sync,
 * before a step or query, compares stored values with those last applied and updates Bullet. While
 * body_handle_ is null there is no record, so setters just store.
 */
#include "engine/physics/Physics.h"

#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"

namespace tf {

void RigidBody::set_kinematic(bool k) {
  if (kinematic_ == k) return;
  kinematic_ = k;
  if (body_handle_) PhysicsWorld::of(world()).body_changed(*this);
}

void RigidBody::set_use_gravity(bool g) {
  if (use_gravity_ == g) return;
  use_gravity_ = g;
  if (body_handle_) PhysicsWorld::of(world()).body_changed(*this);
}

Vec3 RigidBody::velocity() const { return velocity_; }
Vec3 RigidBody::angular_velocity() const { return angular_velocity_; }

void RigidBody::set_velocity(const Vec3& v) {
  // On a kinematic body this is not pushed to Bullet, and the next step overwrites it.
  velocity_ = v;
  if (body_handle_) PhysicsWorld::of(world()).body_changed(*this);
}

void RigidBody::set_angular_velocity(const Vec3& w) {
  angular_velocity_ = w;
  if (body_handle_) PhysicsWorld::of(world()).body_changed(*this);
}

void RigidBody::set_constraints(int32_t fp, int32_t fr) {
  // Bits 1, 2 and 4 freeze x, y and z, so 5 leaves only y free.
  freeze_position_ = fp;
  freeze_rotation_ = fr;
  if (body_handle_) PhysicsWorld::of(world()).body_changed(*this);
}

void RigidBody::on_enable() { PhysicsWorld::of(world()).add_body(*this); }
void RigidBody::on_disable() { PhysicsWorld::of(world()).remove_body(*this); }

void RigidBody::on_fields_written() {
  if (body_handle_) PhysicsWorld::of(world()).body_changed(*this);
}

namespace {
// A live collider whose fields were written from outside: registered anew with what it holds.
void register_again(Component& c, const ColliderParts& parts) {
  if (!c.is_live()) return;
  PhysicsWorld& physics = PhysicsWorld::of(c.world());
  // Removal comes first because add_collider ignores a component that already has a record. The
  // new record's higher id puts it last among its body's colliders, and the first solid one sets
  // the body's friction and restitution.
  physics.remove_collider(c);
  physics.add_collider(c, parts);
}
}  // namespace

void BoxCollider::on_enable() { PhysicsWorld::of(world()).add_collider(*this, parts()); }
void BoxCollider::on_disable() { PhysicsWorld::of(world()).remove_collider(*this); }
void BoxCollider::on_fields_written() { register_again(*this, parts()); }
void SphereCollider::on_enable() { PhysicsWorld::of(world()).add_collider(*this, parts()); }
void SphereCollider::on_disable() { PhysicsWorld::of(world()).remove_collider(*this); }
void SphereCollider::on_fields_written() { register_again(*this, parts()); }
void MeshCollider::on_enable() { PhysicsWorld::of(world()).add_collider(*this, parts()); }
void MeshCollider::on_disable() { PhysicsWorld::of(world()).remove_collider(*this); }
void MeshCollider::on_fields_written() { register_again(*this, parts()); }

}  // namespace tf
