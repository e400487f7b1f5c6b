#include "engine/physics/Physics.h"

#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"

namespace tf {

void RigidBody::set_kinematic(bool k) {
  if (kinematic_ == k) return;
  kinematic_ = k;
  if (body_handle) PhysicsWorld::of(world()).body_changed(*this);
}

void RigidBody::set_use_gravity(bool g) {
  if (use_gravity_ == g) return;
  use_gravity_ = g;
  if (body_handle) PhysicsWorld::of(world()).body_changed(*this);
}

Vec3 RigidBody::velocity() const { return velocity_; }
Vec3 RigidBody::angular_velocity() const { return angular_velocity_; }

void RigidBody::set_velocity(const Vec3& v) {
  velocity_ = v;
  if (body_handle) PhysicsWorld::of(world()).body_changed(*this);
}

void RigidBody::set_angular_velocity(const Vec3& w) {
  angular_velocity_ = w;
  if (body_handle) PhysicsWorld::of(world()).body_changed(*this);
}

void RigidBody::set_constraints(int32_t fp, int32_t fr) {
  freeze_position_ = fp;
  freeze_rotation_ = fr;
  if (body_handle) PhysicsWorld::of(world()).body_changed(*this);
}

void RigidBody::on_enable() { PhysicsWorld::of(world()).add_body(*this); }
void RigidBody::on_disable() { PhysicsWorld::of(world()).remove_body(*this); }

#define TF_COLLIDER_COMMON(T)                               \
  void T::on_enable() { PhysicsWorld::of(world()).add_collider(*this); } \
  void T::on_disable() { PhysicsWorld::of(world()).remove_collider(*this); }
TF_COLLIDER_COMMON(BoxCollider)
TF_COLLIDER_COMMON(SphereCollider)
TF_COLLIDER_COMMON(MeshCollider)
#undef TF_COLLIDER_COMMON

}  // namespace tf
