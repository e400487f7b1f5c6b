// Scene object: name, tag, layer, active flag, parent and children, transform, components.
// Objects are owned by their World; game code holds them through ObjRef handles, which turn
// null once the object is destroyed.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace tf {

class World;

// Slot index + generation; generation 0 is the null handle.
struct ObjectHandle {
  uint32_t index = 0;
  uint32_t generation = 0;
  bool operator==(const ObjectHandle& o) const {
    return index == o.index && generation == o.generation;
  }
};

class Object {
 public:
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  ~Object();

  World& world() const { return *world_; }
  ObjectHandle handle() const { return handle_; }
  uint64_t creation_order() const { return order_; }

  const std::string& name() const { return name_; }
  void set_name(std::string n) { name_ = std::move(n); }
  const std::string& tag() const { return tag_; }
  // A new tag moves the world's structure_version(): lookups by tag are cached under it.
  void set_tag(std::string t);
  bool compare_tag(const char* t) const { return tag_ == t; }
  int layer() const { return layer_; }
  void set_layer(int l) { layer_ = l; }
  // Path of names from the root, "Canvas/HUD/Bar".
  std::string path() const;

  bool active_self() const { return active_self_; }
  bool active_in_hierarchy() const { return active_in_hierarchy_; }
  void set_active(bool on);
  // Destruction requested (takes effect at the end of the frame) or done.
  bool destroying() const { return destroying_; }
  // Kept when another scene is loaded.
  bool survives_loads() const { return survive_; }
  void set_survives_loads(bool on);

  Object* parent() const { return parent_; }
  const std::vector<Object*>& children() const { return children_; }
  // Re-parents; keep_world keeps the world pose (position, rotation, and scale where possible).
  void set_parent(Object* parent, bool keep_world = true);

  // Transform. Local values are relative to the parent; world values are absolute.
  const Vec3& local_position() const { return local_position_; }
  void set_local_position(const Vec3& p) {
    local_position_ = p;
    ++pose_version_;
  }
  const Quat& local_rotation() const { return local_rotation_; }
  void set_local_rotation(const Quat& q) {
    local_rotation_ = q;
    ++pose_version_;
  }
  const Vec3& local_scale() const { return local_scale_; }
  void set_local_scale(const Vec3& s) {
    local_scale_ = s;
    ++pose_version_;
  }
  // Moves on every change of the local position, rotation or scale and of the parent (whether
  // or not the value differs); never goes back. With the parents' versions it tells whether a
  // world pose computed earlier still holds.
  uint32_t pose_version() const { return pose_version_; }
  Vec3 position() const;
  void set_position(const Vec3& p);
  Quat rotation() const;
  void set_rotation(const Quat& q);
  Vec3 lossy_scale() const;
  // World position, rotation and scale in one walk up the parents (the same arithmetic as
  // position(), rotation() and lossy_scale() one by one).
  struct WorldPose {
    Vec3 position;
    Quat rotation;
    Vec3 scale;
  };
  WorldPose world_pose() const;
  // Turns about the object's own axes by Euler angles in degrees (z, then x, then y).
  void rotate(const Vec3& euler_degrees);
  // Turns about the object's own axis by `degrees`.
  void rotate_about(const Vec3& local_axis, float degrees);
  Vec3 transform_point(const Vec3& local) const;
  Vec3 inverse_transform_point(const Vec3& world) const;

  // Components.
  template <class T>
  T* get() const {
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  Component* get(const std::string& type_name) const;
  template <class T>
  T& add() {
    auto c = Component::make<T>();
    T& ref = *c;
    attach(std::move(c), std::type_index(typeid(T)));
    return ref;
  }
  // Attaches an already built component (the loader's path). Calls awake() and on_enable()
  // when the object is active and the world is not holding wake-ups back.
  Component& attach(std::unique_ptr<Component> c, std::type_index type);
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

 private:
  friend class World;
  Object(World& world, ObjectHandle h, uint64_t order, std::string name);
  void refresh_active(bool parent_active);
  void wake_components();

  World* world_;
  ObjectHandle handle_;
  uint64_t order_;
  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool active_self_ = true;
  bool active_in_hierarchy_ = true;
  bool destroying_ = false;
  bool survive_ = false;
  Object* parent_ = nullptr;
  std::vector<Object*> children_;
  Vec3 local_position_;
  Quat local_rotation_;
  Vec3 local_scale_{1, 1, 1};
  uint32_t pose_version_ = 0;
  std::vector<std::unique_ptr<Component>> components_;
};

// Handle to a scene object that may be destroyed. Dereferencing a missing object raises a
// ContentError naming the field it came from.
class ObjRef {
 public:
  ObjRef() = default;
  ObjRef(Object* o);  // NOLINT(google-explicit-constructor): refs are assigned from objects
  ObjRef(const ObjRef&) = default;
  // Assigning to a named handle (a component's field) keeps the field's name for its errors.
  ObjRef& operator=(const ObjRef& o) {
    world_ = o.world_;
    handle_ = o.handle_;
    if (!field_) field_ = o.field_;
    return *this;
  }
  Object* get() const;
  Object& operator*() const { return deref(); }
  Object* operator->() const { return &deref(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const ObjRef& o) const { return world_ == o.world_ && handle_ == o.handle_; }
  void set_field_name(const char* name) { field_ = name; }
  const char* field_name() const { return field_; }

 private:
  Object& deref() const;
  World* world_ = nullptr;
  ObjectHandle handle_;
  const char* field_ = nullptr;
};

// Handle to a component of type T on a scene object.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(T* c) : obj_(c ? &c->object() : nullptr), comp_(c) {}  // NOLINT
  T* get() const { return obj_.get() ? comp_ : nullptr; }
  T& operator*() const { return deref(); }
  T* operator->() const { return &deref(); }
  explicit operator bool() const { return get() != nullptr; }
  Object* object() const { return obj_.get(); }
  void set_field_name(const char* name) { obj_.set_field_name(name); }
  const char* field_name() const { return obj_.field_name(); }

 private:
  T& deref() const;
  ObjRef obj_;
  T* comp_ = nullptr;
};

[[noreturn]] void throw_missing_reference(const char* field, const char* what);

template <class T>
T& Ref<T>::deref() const {
  T* c = get();
  if (!c) throw_missing_reference(obj_.field_name(), "component");
  return *c;
}

}  // namespace tf
