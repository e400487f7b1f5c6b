// The physics world of a World: rigid bodies and colliders simulated by Bullet. Transforms
// written by game code move bodies before the next step; dynamic bodies write their pose back
// after it. Trigger-enter and contact-enter events are collected during the step and dispatched
// through the World after it. A system of its World (PhysicsWorld::of()), created when the
// first body or collider becomes live; it also picks the scene object a press lands on.
//
// Who meets whom: dynamic bodies meet everything; kinematic bodies meet dynamic bodies and
// triggers; static colliders (no rigid body) meet dynamic bodies and the triggers of bodies.
// Static never meets static, and a body never meets its own colliders.
// - Trigger-enter: a pair of objects starts to overlap and at least one collider is a trigger.
// - Contact-enter: a pair of objects first touches, neither collider a trigger, at least one
//   body dynamic.
// An overlap or touch that persists does not fire again; one that ends and starts again does.
// A kinematic body's colliders are swept along the motion game code gave it in the step, so
// it sets off every trigger it passes however thin; a move longer than settings().max_sweep in
// one step is a jump (a teleport, a world shift) and sets off only what it lands in. A kinematic
// body that did not move in a step costs nothing in it: it is neither re-placed nor re-tested.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/PressPicker.h"
#include "engine/core/StepSystem.h"

namespace tf {

class World;
class Component;
class RigidBody;
struct ColliderParts;

// Which broadphase finds the pairs of colliders whose boxes overlap.
enum class Broadphase : uint8_t {
  Dbvt,       // dynamic AABB trees: any extent, any number of colliders (the default)
  AxisSweep,  // sweep and prune over fixed world bounds: cheap when few things move
};

// How the physics world simulates. Fast balls stay safe at every setting: a continuous body
// (RigidBody::continuous) is advanced to the first surface it would reach in each substep, so
// it never passes a pane however thin, and bounces with the pair's restitution.
struct PhysicsSettings {
  // Simulation substeps per fixed step, 1..64. Two keep bounce heights true to 2 % with the
  // game's 0.02 s step; more give stiffer stacks at a proportional cost.
  int substeps = 2;
  // Steps in which no awake dynamic body faster than 1 unit/s (nor a trigger it carries) can
  // reach anything else in the step, and no moving kinematic solid can reach a dynamic body,
  // run as one substep, with free flight moved to where `substeps` substeps would put it: no
  // impact, push or thin trigger that the extra substeps would treat differently (kinematic
  // triggers are swept either way; slow bodies at rest or rolling need no more). Off: every
  // step runs `substeps`.
  bool adaptive_substeps = true;
  // Passes of the contact solver per substep, 1..100. Fewer are cheaper and leave deep piles
  // softer.
  int solver_iterations = 4;
  Broadphase broadphase = Broadphase::Dbvt;
  // AxisSweep only: the box it covers, world units. Colliders outside still collide, but are
  // all sorted onto its faces, so pairs there cost narrow tests. Capacity grows as needed.
  Vec3 world_min{-2000, -2000, -2000};
  Vec3 world_max{2000, 2000, 2000};
  // Longest move of a kinematic body in one step that is swept (world units).
  float max_sweep = 50;
};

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

class PhysicsWorld : public StepSystem, public PressPicker {
 public:
  // The physics world of `world`, created on first use.
  static PhysicsWorld& of(World& world);

  explicit PhysicsWorld(World& world);
  ~PhysicsWorld();
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  // One fixed step of `dt` seconds: syncs moved transforms into bodies, simulates, writes
  // dynamic poses back, collects this step's enter events.
  void step(double dt);
  // Events of the last step, ordered by the creation order of the objects (a is the older of
  // the two); clears them.
  std::vector<PhysicsEvent> take_events();
  // The frame loop's fixed step: step(), then this step's events to the objects' components.
  void fixed_step(double seconds) override;
  // The object hit by a press's ray from the scene's camera (scene_press_target), after the UI.
  Object* pick(Vec2 screen) override;
  int press_rank() const override { return 1; }
  bool over_ui() const override { return false; }
  // Nearest collider hit by the ray (triggers included) within max_distance, skipping objects
  // whose layer bit is set in ignore_layers.
  std::optional<RayHit> raycast(const Vec3& origin, const Vec3& direction, float max_distance,
                                uint32_t ignore_layers = 0) const;

  // Registration, used by the physics components when they become live or stop being live.
  // `c` is a collider component and `parts` its settings and shape, read before every step.
  void add_collider(Component& c, const ColliderParts& parts);
  void remove_collider(Component& c);
  void add_body(RigidBody& b);
  void remove_body(RigidBody& b);
  // A body's settings changed (kinematic flag, gravity, constraints, mass, velocity). Settings
  // are compared before every step anyway; this only wakes a sleeping body.
  void body_changed(RigidBody& b);

  // The simulation's settings; set_settings() applies them from the next step or query on
  // (values out of range are clamped). Changing the broadphase moves every collider into the
  // new one at once; contacts are found anew, and pairs that still touch do not fire again.
  const PhysicsSettings& settings() const;
  // Substeps the last step ran (settings().substeps, or 1 where nothing was within reach);
  // 0 before the first step.
  int last_substeps() const;
  void set_settings(const PhysicsSettings& s);

  struct Impl;

 private:
  World& world_;
  std::unique_ptr<Impl> impl_;
};

}  // namespace tf
