// Physics components: a rigid body and its colliders. An object with colliders and no rigid
// body is static. A collider belongs to the rigid body on its own object or, failing that, to
// the nearest ancestor's rigid body (one compound body); with none up the chain it is static.
// Each collider may be a trigger.
//
// Every setting below may be written at any time, by the setters or directly (content, the
// runner): the physics world compares it with what it last applied before each step.
#pragma once

#include <string>

#include "engine/core/Assets.h"
#include "engine/core/Component.h"
#include "engine/core/Errors.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace tf {

class PhysicsWorld;
template <class T>
class TypeBuilder;

class RigidBody : public Component {
 public:
  static constexpr const char* kTypeName = "RigidBody";
  static void reflect(TypeBuilder<RigidBody>& b);

  float mass = 1;              // kg; values below 1e-4 count as 1e-4
  float drag = 0;              // linear damping: speed decays as exp(-drag x seconds)
  float angular_drag = 0.05f;  // angular damping, same law
  bool continuous = false;     // small fast bodies (balls): never tunnel through thin colliders

  bool is_kinematic() const { return kinematic_; }
  void set_kinematic(bool k);
  bool use_gravity() const { return use_gravity_; }
  void set_use_gravity(bool g);

  // World units per second. Mirrors the simulation after each step; a value set here reaches
  // the simulation before the next step (frozen axes excepted). A kinematic body reports the
  // velocity of the motion game code gave it during the last step.
  Vec3 velocity() const;
  void set_velocity(const Vec3& v);
  void add_velocity(const Vec3& dv) { set_velocity(velocity() + dv); }
  Vec3 angular_velocity() const;  // radians per second, world axes
  void set_angular_velocity(const Vec3& w);
  void add_angular_velocity(const Vec3& dw) { set_angular_velocity(angular_velocity() + dw); }

  // Axes frozen (world axes): bit 0 x, 1 y, 2 z. A frozen axis neither moves nor turns under
  // gravity, contacts or set velocities; game code may still place the object.
  int32_t freeze_position() const { return freeze_position_; }
  int32_t freeze_rotation() const { return freeze_rotation_; }
  void set_constraints(int32_t freeze_position, int32_t freeze_rotation);
  void clear_constraints() { set_constraints(0, 0); }

  void on_enable() override;
  void on_disable() override;
  void on_fields_written() override;

  // The fields behind the accessors (content, dumps and the runner write them directly).
  Vec3 velocity_;
  Vec3 angular_velocity_;
  bool kinematic_ = false;
  bool use_gravity_ = true;
  int32_t freeze_position_ = 0;
  int32_t freeze_rotation_ = 0;

 private:
  friend class PhysicsWorld;
  void* body_handle_ = nullptr;  // the physics world's record while registered
};

// Colliders: three component types, each one settings block (trigger, material) plus its own
// shape, registered with the physics world when live.
// `is_trigger` colliders only report overlaps; solid ones collide. Restitution and friction of
// a touching pair combine as the product of the two colliders' values; a body with several
// solid colliders uses the first one's values.
struct ColliderSettings {
  bool is_trigger = false;
  float restitution = 0.3f;  // bounciness 0..1
  float friction = 0.5f;
};

// Shapes, in the object's local units and scaled by its scale.
struct BoxShape {
  Vec3 center;
  Vec3 size{1, 1, 1};
};
struct SphereShape {
  Vec3 center;
  float radius = 0.5f;  // scaled by the largest axis of the object's scale
};
// A unit primitive ("cube", "plane", "quad", "cylinder", "sphere"). Without a rigid body and
// not a trigger it is a static triangle mesh; as a trigger or on a rigid body it is the
// primitive's convex hull.
struct MeshShape {
  std::string mesh = "cube";
};

// What the physics world reads of a collider at every step: its settings and its shape.
struct ColliderParts {
  const ColliderSettings* settings = nullptr;
  const BoxShape* box = nullptr;  // exactly one shape is set
  const SphereShape* sphere = nullptr;
  const MeshShape* mesh = nullptr;
};

class BoxCollider : public Component {
 public:
  static constexpr const char* kTypeName = "BoxCollider";
  static void reflect(TypeBuilder<BoxCollider>& b);
  ColliderSettings settings;
  BoxShape shape;
  ColliderParts parts() const { return {&settings, &shape, nullptr, nullptr}; }
  void on_enable() override;
  void on_disable() override;
  void on_fields_written() override;
};

class SphereCollider : public Component {
 public:
  static constexpr const char* kTypeName = "SphereCollider";
  static void reflect(TypeBuilder<SphereCollider>& b);
  ColliderSettings settings;
  SphereShape shape;
  ColliderParts parts() const { return {&settings, nullptr, &shape, nullptr}; }
  void on_enable() override;
  void on_disable() override;
  void on_fields_written() override;
};

class MeshCollider : public Component {
 public:
  static constexpr const char* kTypeName = "MeshCollider";
  static void reflect(TypeBuilder<MeshCollider>& b);
  ColliderSettings settings;
  MeshShape shape;
  ColliderParts parts() const { return {&settings, nullptr, nullptr, &shape}; }
  void on_enable() override;
  void on_disable() override;
  void on_fields_written() override;
};

}  // namespace tf
