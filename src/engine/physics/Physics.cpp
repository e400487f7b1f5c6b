#include "engine/physics/Physics.h"

#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"

namespace tf {

void RigidBody::reflect(TypeBuilder<RigidBody>& b) {
  b.field("mass", &RigidBody::mass, "kg; values below 1e-4 count as 1e-4")
      .field("drag", &RigidBody::drag, "linear damping: speed decays as exp(-drag x seconds)")
      .field("angular_drag", &RigidBody::angular_drag, "angular damping, same law")
      .field("continuous", &RigidBody::continuous,
             "small fast bodies (balls): never tunnel through thin colliders")
      .field("is_kinematic", &RigidBody::kinematic_,
             "moved by its object's transform, not by the physics")
      .field("use_gravity", &RigidBody::use_gravity_, "the world's gravity acts on it")
      .field("freeze_position", &RigidBody::freeze_position_,
             "axes whose position is held: bits x 1, y 2, z 4")
      .field("freeze_rotation", &RigidBody::freeze_rotation_,
             "axes whose rotation is held: bits x 1, y 2, z 4")
      .field("velocity", &RigidBody::velocity_, "velocity, world units per second")
      .field("angular_velocity", &RigidBody::angular_velocity_,
             "angular velocity, radians per second");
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

#define TF_COLLIDER_COMMON(T)                                    \
  void T::on_enable() { world().physics().add_collider(*this); } \
  void T::on_disable() { world().physics().remove_collider(*this); }
TF_COLLIDER_COMMON(BoxCollider)
TF_COLLIDER_COMMON(SphereCollider)
TF_COLLIDER_COMMON(MeshCollider)
#undef TF_COLLIDER_COMMON

void BoxCollider::reflect(TypeBuilder<BoxCollider>& b) {
  b.field("is_trigger", &BoxCollider::is_trigger, "reports overlaps instead of colliding")
      .field("restitution", &BoxCollider::restitution, "bounciness 0..1")
      .field("friction", &BoxCollider::friction, "surface friction, 0..1")
      .field("center", &BoxCollider::center, "box centre in the object's space")
      .field("size", &BoxCollider::size, "local units, scaled by the object's scale");
}

void SphereCollider::reflect(TypeBuilder<SphereCollider>& b) {
  b.field("is_trigger", &SphereCollider::is_trigger, "reports overlaps instead of colliding")
      .field("restitution", &SphereCollider::restitution, "bounciness, 0 (none) .. 1")
      .field("friction", &SphereCollider::friction, "surface friction, 0..1")
      .field("center", &SphereCollider::center, "sphere centre in the object's space")
      .field("radius", &SphereCollider::radius, "scaled by the largest axis of the object's scale");
}

void MeshCollider::reflect(TypeBuilder<MeshCollider>& b) {
  b.field("is_trigger", &MeshCollider::is_trigger, "reports overlaps instead of colliding")
      .field("restitution", &MeshCollider::restitution, "bounciness, 0 (none) .. 1")
      .field("friction", &MeshCollider::friction, "surface friction, 0..1")
      .field("mesh", &MeshCollider::mesh, "the shape collided with")
      .choices({{"\"cube\"", "1 x 1 x 1"},
                {"\"plane\"", "1 x 1 in x and z, facing +y"},
                {"\"quad\"", "1 x 1 in x and y, facing -z"},
                {"\"cylinder\"", "diameter 1 about y, height 1"},
                {"\"sphere\"", "diameter 1"}});
}

void register_physics_types(Registry& r) {
  r.add<RigidBody>();
  r.add<BoxCollider>();
  r.add<SphereCollider>();
  r.add<MeshCollider>();
}

}  // namespace tf
