// A simulation the frame loop advances once per fixed step, after every fixed_update() of that
// step (the physics world). A world system (World::system<T>()) that derives from StepSystem is
// stepped in the order the systems were created.
#pragma once

namespace tf {

class StepSystem {
 public:
  virtual ~StepSystem() = default;
  // Advances `seconds` of game time and dispatches the events of the step
  // (World::dispatch_contact).
  virtual void fixed_step(double seconds) = 0;
};

}  // namespace tf
