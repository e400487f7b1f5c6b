#include "engine/physics/Physics.h"

#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"

namespace tf {

void RigidBody::reflect(TypeBuilder<RigidBody>& b) {
  b.field("mass", &RigidBody::mass)
      .field("drag", &RigidBody::drag)
      .field("angular_drag", &RigidBody::angular_drag)
      .field("continuous", &RigidBody::continuous)
      .field("is_kinematic", &RigidBody::kinematic_)
      .field("use_gravity", &RigidBody::use_gravity_)
      .field("freeze_position", &RigidBody::freeze_position_)
      .field("freeze_rotation", &RigidBody::freeze_rotation_)
      .field("velocity", &RigidBody::velocity_)
      .field("angular_velocity", &RigidBody::angular_velocity_);
}

void RigidBody::set_kinematic(bool k) {
  if (kinematic_ == k) return;
  kinematic_ = k;
  if (body_handle) world().physics().body_changed(*this);
}

void RigidBody::set_use_gravity(bool g) {
  if (use_gravity_ == g) return;
  use_gravity_ = g;
  if (body_handle) world().physics().body_changed(*this);
}

Vec3 RigidBody::velocity() const { return velocity_; }
Vec3 RigidBody::angular_velocity() const { return angular_velocity_; }

void RigidBody::set_velocity(const Vec3& v) {
  velocity_ = v;
  if (body_handle) world().physics().body_changed(*this);
}

void RigidBody::set_angular_velocity(const Vec3& w) {
  angular_velocity_ = w;
  if (body_handle) world().physics().body_changed(*this);
}

void RigidBody::set_constraints(int32_t fp, int32_t fr) {
  freeze_position_ = fp;
  freeze_rotation_ = fr;
  if (body_handle) world().physics().body_changed(*this);
}

void RigidBody::on_enable() { world().physics().add_body(*this); }
void RigidBody::on_disable() { world().physics().remove_body(*this); }

#define TF_COLLIDER_COMMON(T)                               \
  void T::on_enable() { world().physics().add_collider(*this); } \
  void T::on_disable() { world().physics().remove_collider(*this); }
TF_COLLIDER_COMMON(BoxCollider)
TF_COLLIDER_COMMON(SphereCollider)
TF_COLLIDER_COMMON(MeshCollider)
#undef TF_COLLIDER_COMMON

void BoxCollider::reflect(TypeBuilder<BoxCollider>& b) {
  b.field("is_trigger", &BoxCollider::is_trigger)
      .field("restitution", &BoxCollider::restitution)
      .field("friction", &BoxCollider::friction)
      .field("center", &BoxCollider::center)
      .field("size", &BoxCollider::size);
}

void SphereCollider::reflect(TypeBuilder<SphereCollider>& b) {
  b.field("is_trigger", &SphereCollider::is_trigger)
      .field("restitution", &SphereCollider::restitution)
      .field("friction", &SphereCollider::friction)
      .field("center", &SphereCollider::center)
      .field("radius", &SphereCollider::radius);
}

void MeshCollider::reflect(TypeBuilder<MeshCollider>& b) {
  b.field("is_trigger", &MeshCollider::is_trigger)
      .field("restitution", &MeshCollider::restitution)
      .field("friction", &MeshCollider::friction)
      .field("mesh", &MeshCollider::mesh);
}

void register_physics_types(Registry& r) {
  r.add<RigidBody>();
  r.add<BoxCollider>();
  r.add<SphereCollider>();
  r.add<MeshCollider>();
}

}  // namespace tf
