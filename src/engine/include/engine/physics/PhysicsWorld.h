// The physics world of a World: rigid bodies and colliders simulated by Bullet. Transforms
// written by game code move bodies before the next step; dynamic bodies write their pose back
// after it. Trigger-enter and contact-enter events are collected during the step and handed to
// the World, which dispatches them after the step.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace tf {

class World;
class Component;
class RigidBody;

struct PhysicsEvent {
  ObjectHandle a, b;
  bool trigger = false;  // trigger-enter; otherwise contact-enter
};

// Object hit by a press at screen point `p` (a ray from the scene's camera), or null.
Object* scene_press_target(World& world, Vec2 p);

struct RayHit {
  Object* object = nullptr;
  Component* collider = nullptr;  // the BoxCollider, SphereCollider or MeshCollider hit
  Vec3 point;
  Vec3 normal;
  float distance = 0;
};

class PhysicsWorld {
 public:
  explicit PhysicsWorld(World& world);
  ~PhysicsWorld();
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  // One fixed step of `dt` seconds: syncs moved transforms into bodies, simulates, writes
  // dynamic poses back, collects this step's enter events.
  void step(double dt);
  // Events of the last step, in a deterministic order; clears them.
  std::vector<PhysicsEvent> take_events();
  // Nearest collider hit by the ray (triggers included) within max_distance, skipping objects
  // whose layer bit is set in ignore_layers.
  std::optional<RayHit> raycast(const Vec3& origin, const Vec3& direction, float max_distance,
                                uint32_t ignore_layers = 0) const;

  // Registration, used by the physics components when they become live or stop being live.
  // `c` is a BoxCollider, SphereCollider or MeshCollider.
  void add_collider(Component& c);
  void remove_collider(Component& c);
  void add_body(RigidBody& b);
  void remove_body(RigidBody& b);
  // A body's settings changed (kinematic flag, gravity, constraints, mass).
  void body_changed(RigidBody& b);

  struct Impl;
  Impl& impl() { return *impl_; }

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace tf
