// Base of every behaviour attached to a scene object. One level of inheritance: engine and game
// components derive from Component directly and compose the rest.
//
// Lifecycle (driven by World::frame):
//   awake()       once, when the component is created with its object active, or when its
//                 object first becomes active; before any start().
//   start()       once, in the start-up phase of a frame, while enabled on an active object.
//   fixed_update() every physics step, update() every frame, while live and started.
//   on_trigger_enter / on_collision_enter / on_press reach every component of an active object,
//   enabled or not.
//   on_enable() / on_disable(): engine hook, the component became live / stopped being live
//   (live = enabled, object active in hierarchy, not destroyed).
//   on_application_pause(true / false): every live component, when the game's window loses
//   focus (or is iconified) and when it comes back; frames stand still in between.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>

#include "engine/core/Routine.h"

namespace tf {

class Object;
class World;
struct TypeInfo;

class Component {
 public:
  virtual ~Component() = default;
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;

  Object& object() const { return *object_; }
  World& world() const;

  bool enabled() const { return enabled_; }
  void set_enabled(bool on);
  // Enabled, on an object active in hierarchy, not destroyed.
  bool is_live() const { return live_; }
  bool started() const { return started_; }
  // The registered type name ("SystemKilling", "RigidBody"), or "Component" when unregistered.
  const char* type_name() const;
  const TypeInfo* type_info() const { return type_; }

  virtual void awake() {}
  virtual void start() {}
  virtual void fixed_update() {}
  virtual void update() {}
  virtual void on_trigger_enter(Object& /*other*/) {}
  virtual void on_collision_enter(Object& /*other*/) {}
  virtual void on_press() {}
  // Engine hook: the component was just attached to its object (before awake()); systems a
  // component needs are created here.
  virtual void on_attach() {}
  virtual void on_enable() {}
  // Engine hook: fields were written from outside the component's own code (the runner's set
  // step); systems that copied them (the physics world) take them up again.
  virtual void on_fields_written() {}
  virtual void on_disable() {}
  virtual void on_application_pause(bool /*paused*/) {}
  // Whether presses on this component's UI element are taken (stop the ray into the scene).
  virtual bool takes_presses() const { return false; }

  // A fresh T that knows which of fixed_update() and update() its type declares, so that the
  // frame loop calls only those (Object::add and the registry build components this way; one
  // built otherwise is called for both).
  template <class T>
  static std::unique_ptr<T> make() {
    auto c = std::make_unique<T>();
    c->has_fixed_update_ = !std::is_same_v<decltype(&T::fixed_update), void (Component::*)()>;
    c->has_update_ = !std::is_same_v<decltype(&T::update), void (Component::*)()>;
    return c;
  }

  // Starts the timed routine `name` owned by this component; its first steps run at once.
  void start_routine(const char* name, const Routine& routine);
  void stop_routines();

 protected:
  Component() = default;

 private:
  friend class World;
  friend class Object;
  Object* object_ = nullptr;
  const TypeInfo* type_ = nullptr;
  const char* type_name_ = "Component";
  uint64_t order_ = 0;  // creation order within the world
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool live_ = false;
  bool has_fixed_update_ = true;  // the type declares fixed_update()
  bool has_update_ = true;        // the type declares update()
};

}  // namespace tf
