// Writes what a player did to a world as a script of the headless runner (docs/runner.md):
// pointer moves, presses and frames, in the order they were made, frames of the same length
// run together in one step. Replayed with `tapflight sim SCENE --script FILE` (same seed, same
// starting preferences) it plays the same run. Screen points and frame lengths are written so
// that they read back to the same floats bit for bit.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace tf {
class World;
}

namespace tf::app {

class ScriptRecorder {
 public:
  // Moves `world`'s pointer to `p` and records it.
  void pointer(World& world, Vec2 p);
  // Queues a press at `p` on `world` for the next frame and records it.
  void press(World& world, Vec2 p);
  // Runs one frame of `dt` seconds on `world` and records it.
  void frame(World& world, double dt);

  // The script: a JSON array, one step a line; `comment` (when not empty) rides on the first
  // step.
  std::string text(const std::string& comment = {}) const;
  // Frames recorded so far.
  long long frames() const { return frames_; }

 private:
  struct Entry {
    enum class Kind { Pointer, Press, Frames } kind;
    Vec2 point;
    double dt = 0;
    long long count = 0;
  };
  std::vector<Entry> entries_;
  long long frames_ = 0;
};

}  // namespace tf::app
