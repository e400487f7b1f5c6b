/*
 * Composes world poses from local transforms down the hierarchy and keeps two steps of them per
 * object slot. record_step must run once per physics step, after the count has gone up, because
 * consecutive counts are what link two poses. draw_pose then blends them only if the record still
 * describes the object.
 */
#include "PoseTracker.h"

#include <algorithm>

#include "engine/core/World.h"

namespace tf::render {

Pose compose(const Pose* parent, const Object& o) {
  if (!parent) return {o.local_position(), o.local_rotation(), o.local_scale()};
  Pose p;
  p.position = parent->position + parent->rotation.rotate(scale(parent->scale, o.local_position()));
  p.rotation = parent->rotation * o.local_rotation();
  p.scale = scale(parent->scale, o.local_scale());
  return p;
}

Pose world_pose(const Object& o) {
  if (!o.parent()) return compose(nullptr, o);
  Pose parent = world_pose(*o.parent());
  return compose(&parent, o);
}

namespace {
void walk(Object& o, const Pose* parent, const std::function<void(Object&, const Pose&)>& fn) {
  // Returning here skips the whole subtree, so children of an inactive object are not visited
  // either.
  if (o.destroying() || !o.active_in_hierarchy()) return;
  Pose p = compose(parent, o);
  fn(o, p);
  for (Object* c : o.children()) walk(*c, &p, fn);
}
}  // namespace

void for_each_posed(World& world, const std::function<void(Object&, const Pose&)>& fn) {
  for (Object* r : world.roots()) walk(*r, nullptr, fn);
}

void PoseTracker::record_step(World& world) {
  uint64_t step = world.physics_step_count();
  for_each_posed(world, [&](Object& o, const Pose& p) {
    ObjectHandle h = o.handle();
    if (h.index >= records_.size())
      records_.resize(std::max<std::size_t>(h.index + 1, records_.size() * 2));
    Record& r = records_[h.index];
    // An object last recorded at step 7 continues at 8; one that missed a step or took over the
    // slot has no usable previous pose.
    bool continues = r.generation == h.generation && r.step + 1 == step;
    r.has_prev = continues;
    r.prev = r.cur;
    r.cur = p;
    r.generation = h.generation;
    r.step = step;
  });
}

Pose PoseTracker::draw_pose(const Object& o, const Pose& now, uint64_t step, float alpha) const {
  ObjectHandle h = o.handle();
  if (h.index >= records_.size()) return now;
  const Record& r = records_[h.index];
  // A pose changed since the step, such as by a teleport, differs from r.cur and is drawn where it
  // is, without blending.
  if (r.generation != h.generation || r.step != step || !r.has_prev || r.cur != now) return now;
  if (r.prev == r.cur) return now;
  return interpolate(r.prev, r.cur, std::clamp(alpha, 0.0f, 1.0f));
}

}  // namespace tf::render
