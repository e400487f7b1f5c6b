// World poses of the scene's objects, and the poses of the last two physics steps so that an
// object moved by the steps is drawn between them.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "RenderMath.h"
#include "engine/core/Object.h"

namespace tf {
class World;
}

namespace tf::render {

// World pose of `o` under a parent posed `parent` (null for a root): composed as
// Object::position()/rotation()/lossy_scale() compose it. Every pose the renderer compares is
// made here, so equal transforms give bit-equal poses.
Pose compose(const Pose* parent, const Object& o);
Pose world_pose(const Object& o);

// Visits every active object that is not being destroyed, parents before children, with its
// world pose composed as Object::position()/rotation()/lossy_scale() compose it.
void for_each_posed(World& world, const std::function<void(Object&, const Pose&)>& fn);

class PoseTracker {
 public:
  // Records the pose of every active object; called after each physics step.
  void record_step(World& world);
  // The pose to draw for `o`, whose pose now is `now`: when the object has not moved since the
  // last step and was posed in the step before, the pose `alpha` (0..1) of the way from the
  // previous step's to the last step's; otherwise `now`.
  Pose draw_pose(const Object& o, const Pose& now, uint64_t step, float alpha) const;
  void clear() { records_.clear(); }

 private:
  struct Record {
    uint32_t generation = 0;
    uint64_t step = 0;
    bool has_prev = false;
    Pose prev, cur;
  };
  std::vector<Record> records_;  // by object slot index
};

}  // namespace tf::render
