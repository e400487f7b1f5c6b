/*
 * Objects form a tree in which each keeps its pose relative to its parent, and world-space values
 * are worked out on demand by walking up the parent chain. An object owns its components, but the
 * world runs their callbacks: attaching, enabling and changes of activity lead to wake() and
 * on_component_live_changed(). Effective activity is cached per object and pushed down the tree by
 * refresh_active(), so a change of the own flag or of the parent has to end there. ObjRef stores a
 * handle rather than a pointer and looks the object up at each use.
 */
#include "engine/core/Object.h"

#include <algorithm>

#include "engine/core/ComponentOf.h"
#include "engine/core/Errors.h"
#include "engine/core/World.h"

namespace tf {

Object::Object(World& world, ObjectHandle h, uint64_t order, std::string name)
    : world_(&world), handle_(h), order_(order), name_(std::move(name)) {}

Object::~Object() = default;

std::string Object::path() const {
  std::string p = name_;
  for (const Object* o = parent_; o; o = o->parent_) p = o->name_ + "/" + p;
  return p;
}

void Object::set_survives_loads(bool on) {
  // Only roots survive loads; a child is carried by its root.
  if (on && parent_) set_parent(nullptr, true);
  survive_ = on;
}

void Object::set_active(bool on) {
  if (active_self_ == on) return;
  active_self_ = on;
  // Under an inactive parent nothing changes yet: the own flag is stored and takes effect when the
  // parent becomes active.
  refresh_active(parent_ ? parent_->active_in_hierarchy_ : true);
}

void Object::refresh_active(bool parent_active) {
  bool now = parent_active && active_self_;
  // Children depend on this object's flag only through the combined value, so an unchanged result
  // ends the descent here.
  if (now == active_in_hierarchy_) return;
  active_in_hierarchy_ = now;
  // Routines are stopped for good, so switching the object back on does not resume them.
  if (!now) world_->stop_object_routines(*this);
  if (now && !destroying_) wake_components();
  // Callbacks may add components or children: walk by index, and stop early if a callback
  // switched this object back.
  for (std::size_t i = 0; i < components_.size() && active_in_hierarchy_ == now; ++i)
    world_->on_component_live_changed(*components_[i]);
  for (std::size_t i = 0; i < children_.size(); ++i)
    children_[i]->refresh_active(active_in_hierarchy_);
}

void Object::wake_components() {
  if (world_->hold_wakeups_ > 0) return;  // the loader wakes everything once built
  for (std::size_t i = 0; i < components_.size() && active_in_hierarchy_; ++i)
    world_->wake(*components_[i]);
}

Component& Object::attach(std::unique_ptr<Component> c, std::type_index type) {
  Component& ref = *c;
  ref.object_ = this;
  components_.push_back(std::move(c));
  world_->register_component(ref, type);
  // The component is already owned and registered here but not yet awake, so on_attach() can reach
  // its object and world while awake() is still to come.
  ref.on_attach();
  if (world_->hold_wakeups_ > 0) {
    world_->pending_wakeups_.push_back(&ref);
  } else if (active_in_hierarchy_ && !destroying_) {
    world_->wake(ref);
    world_->on_component_live_changed(ref);
  }
  return ref;
}

void Object::set_tag(std::string t) {
  if (t == tag_) return;
  tag_ = std::move(t);
  ++world_->structure_version_;
}

Component* Object::get(const std::string& type_name) const {
  for (auto& c : components_)
    if (type_name == c->type_name()) return c.get();
  return nullptr;
}

void Object::set_parent(Object* parent, bool keep_world) {
  if (parent == parent_) return;
  for (Object* p = parent; p; p = p->parent_)
    if (p == this) return;  // would make a cycle
  // The world pose has to be read before parent_ changes, because these getters walk the current
  // parent chain.
  Vec3 wp = position();
  Quat wr = rotation();
  Vec3 ws = lossy_scale();
  if (parent_) {
    auto& sib = parent_->children_;
    sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
  }
  parent_ = parent;
  if (parent_) {
    parent_->children_.push_back(this);
    survive_ = false;
  }
  if (keep_world) {
    set_position(wp);
    set_rotation(wr);
    Vec3 ps = parent_ ? parent_->lossy_scale() : Vec3{1, 1, 1};
    // Divides the new parent's scale out: world scale 6 under a parent scaled by 2 gives local
    // scale 3. A zero parent scale cannot be divided out, so the world value is then stored as the
    // local one.
    local_scale_ = {ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y,
                    ps.z != 0 ? ws.z / ps.z : ws.z};
  }
  ++pose_version_;
  refresh_active(parent_ ? parent_->active_in_hierarchy_ : true);
}

Object::WorldPose Object::world_pose() const {
  if (!parent_) return {local_position_, local_rotation_, local_scale_};
  const WorldPose p = parent_->world_pose();
  // The local offset is scaled, then rotated, then moved: with an unrotated parent at x = 10 and
  // scale 2, local x = 1 lands at 10 + 2 * 1 = 12. Scales multiply per axis, so shear is not
  // represented.
  return {p.position + p.rotation.rotate(tf::scale(p.scale, local_position_)),
          p.rotation * local_rotation_, tf::scale(p.scale, local_scale_)};
}

Vec3 Object::position() const {
  if (!parent_) return local_position_;
  return parent_->transform_point(local_position_);
}

Quat Object::rotation() const {
  if (!parent_) return local_rotation_;
  return parent_->rotation() * local_rotation_;
}

Vec3 Object::lossy_scale() const {
  if (!parent_) return local_scale_;
  return tf::scale(parent_->lossy_scale(), local_scale_);
}

Vec3 Object::transform_point(const Vec3& local) const {
  const WorldPose p = world_pose();
  return p.position + p.rotation.rotate(tf::scale(p.scale, local));
}

Vec3 Object::inverse_transform_point(const Vec3& world) const {
  const WorldPose p = world_pose();
  Vec3 v = p.rotation.inverse().rotate(world - p.position);
  Vec3 s = p.scale;
  // An axis scaled to zero has no inverse, and 0 is returned for it instead of dividing by zero.
  return {s.x != 0 ? v.x / s.x : 0, s.y != 0 ? v.y / s.y : 0, s.z != 0 ? v.z / s.z : 0};
}

void Object::set_position(const Vec3& p) {
  local_position_ = parent_ ? parent_->inverse_transform_point(p) : p;
  ++pose_version_;
}

void Object::set_rotation(const Quat& q) {
  local_rotation_ = parent_ ? (parent_->rotation().inverse() * q).normalized() : q;
  ++pose_version_;
}

void Object::rotate(const Vec3& euler_degrees) {
  // Multiplying on the right turns the object about its own axes, and normalising stops rounding
  // errors from building up over many small turns.
  local_rotation_ = (local_rotation_ * Quat::euler(euler_degrees)).normalized();
  ++pose_version_;
}

void Object::rotate_about(const Vec3& local_axis, float degrees) {
  local_rotation_ = (local_rotation_ * Quat::axis_angle(local_axis, degrees)).normalized();
  ++pose_version_;
}

// ---- handles ---------------------------------------------------------------------------------

ObjRef::ObjRef(Object* o) {
  if (o) {
    world_ = &o->world();
    handle_ = o->handle();
  }
}

Object* ObjRef::get() const { return world_ ? world_->resolve(handle_) : nullptr; }

Object& ObjRef::deref() const {
  Object* o = get();
  if (!o) throw_missing_reference(field_, "object");
  return *o;
}

void throw_missing_reference(const char* field, const char* what) {
  throw ContentError(std::string(field ? field : "reference") + ": missing " + what + " reference");
}

// ---- component -------------------------------------------------------------------------------

World& Component::world() const { return object_->world(); }

void Component::set_enabled(bool on) {
  if (enabled_ == on) return;
  enabled_ = on;
  // Before attach() there is no object, so only the flag is stored; attaching reads it later.
  if (object_) object_->world().on_component_live_changed(*this);
}

void throw_missing_component(const Object& o, const char* field, const char* type) {
  std::string what = "object '" + o.path() + "' has no " + type;
  throw ContentError(field ? std::string(field) + ": " + what : what);
}

const char* Component::type_name() const { return type_name_; }

void Component::start_routine(const char* name, const Routine& routine) {
  world().start_routine(*this, name, routine);
}

void Component::stop_routines() { world().stop_routines(*this); }

}  // namespace tf
