// Timed routines: a named sequence of steps and waits that a component starts. Starting one runs
// its first steps at once, up to the first wait; waits count game time (they stand still at time
// scale 0) or last exactly one frame. A wait always ends in a later frame than the one it began
// in. Routines resume in the frame's routine phase, in the order they were started, and stop
// when their component's object is deactivated or destroyed.
#pragma once

#include <functional>
#include <vector>

namespace tf {

class Routine {
 public:
  struct Step {
    enum class Kind { Call, Check, WaitSeconds, WaitFrame };
    Kind kind = Kind::Call;
    std::function<void()> call;   // Kind::Call
    std::function<bool()> check;  // Kind::Check: false ends the routine
    double seconds = 0;           // Kind::WaitSeconds
  };

  // Runs `fn`.
  Routine& then(std::function<void()> fn) {
    steps_.push_back({Step::Kind::Call, std::move(fn), {}, 0});
    return *this;
  }
  // Runs `fn`; when it returns false the routine ends there.
  Routine& check(std::function<bool()> fn) {
    steps_.push_back({Step::Kind::Check, {}, std::move(fn), 0});
    return *this;
  }
  // Waits `seconds` of game time.
  Routine& wait(double seconds) {
    steps_.push_back({Step::Kind::WaitSeconds, {}, {}, seconds});
    return *this;
  }
  // Waits until the next frame.
  Routine& wait_frame() {
    steps_.push_back({Step::Kind::WaitFrame, {}, {}, 0});
    return *this;
  }

  const std::vector<Step>& steps() const { return steps_; }

 private:
  std::vector<Step> steps_;
};

}  // namespace tf
