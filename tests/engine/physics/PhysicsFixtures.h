// Builders and recording components shared by the physics tests.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"

namespace tf::physics_test {

// Records "T self>other" for trigger-enter and "C self>other" for contact-enter, with the
// physics step count, into a shared log.
struct Recorder : Component {
  std::vector<std::string>* log = nullptr;
  bool with_step = false;
  void note(char kind, Object& other) {
    std::string s = std::string(1, kind) + " " + object().name() + ">" + other.name();
    if (with_step) s = std::to_string(world().physics_step_count()) + " " + s;
    log->push_back(s);
  }
  void on_trigger_enter(Object& other) override { note('T', other); }
  void on_collision_enter(Object& other) override { note('C', other); }
};

// Moves its object by `delta` world units every physics step, as game code flies a camera.
struct Mover : Component {
  Vec3 delta;
  void fixed_update() override { object().set_position(object().position() + delta); }
};

inline Recorder& record(Object& o, std::vector<std::string>& log, bool with_step = false) {
  auto& r = o.add<Recorder>();
  r.log = &log;
  r.with_step = with_step;
  return r;
}

inline Object& make_box(World& w, const std::string& name, Vec3 pos, Vec3 size,
                        bool trigger = false, Object* parent = nullptr) {
  Object& o = w.create_object(name, parent);
  o.set_position(pos);
  auto& c = o.add<BoxCollider>();
  c.shape.size = size;
  c.settings.is_trigger = trigger;
  return o;
}

inline Object& make_ball(World& w, const std::string& name, Vec3 pos, float radius,
                         bool trigger = false, Object* parent = nullptr) {
  Object& o = w.create_object(name, parent);
  o.set_position(pos);
  auto& c = o.add<SphereCollider>();
  c.shape.radius = radius;
  c.settings.is_trigger = trigger;
  return o;
}

inline RigidBody& make_body(Object& o, bool kinematic = false) {
  auto& rb = o.add<RigidBody>();
  rb.set_kinematic(kinematic);
  return rb;
}

// A floor whose top face is y = 0; it takes the bounce out of whatever lands on it.
inline Object& make_floor(World& w, const std::string& name = "Floor", Object* parent = nullptr) {
  Object& o = make_box(w, name, {0, -0.5f, 0}, {40, 1, 40}, false, parent);
  o.get<BoxCollider>()->settings.restitution = 0;
  return o;
}

inline int count(const std::vector<std::string>& log, const std::string& entry) {
  int n = 0;
  for (auto& e : log)
    if (e == entry) ++n;
  return n;
}

}  // namespace tf::physics_test
