// The game window (GLFW): runs a world's frames, draws them, feeds the pointer into the
// world's input and its keys to the application (engine/platform/Keys.h), suspends the world
// while the window is out of focus, takes screenshots.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/platform/Keys.h"
#include "engine/render/FrameLoop.h"

namespace tf {

class World;

struct WindowOptions {
  int width = 540;  // window size, screen coordinates (portrait)
  int height = 960;
  bool fullscreen = false;
  bool vsync = true;
  std::string screenshot;  // PNG written after frame `frames` (frame 1 when frames is 0)
  int frames = 0;          // 0 = run until the window is closed
  bool hidden = false;     // no visible window (screenshots on a display server)
  bool audio = true;       // attach the OpenAL device (the null backend when there is none)
  // Frames of exactly 1/60 s, and the average frame work and draw time (ms) printed at the end,
  // so the work per frame compares between runs and with the browser build.
  bool frame_stats = false;
  // Each frame's wall time (ms, from the end of one frame's buffer swap to the next, the first
  // from the loop's start) written to this file, one a line; printed at the end: the first
  // frame's, and the p50/p95/p99/max of the others. Frames advance by exactly 1/60 s, as with
  // frame_stats. Empty: none.
  std::string frame_times;
  // Called before every frame that advances the world (e.g. a player that presses by itself).
  std::function<void(World&)> before_frame;
  // Each key the mapping gives an action (Escape, P, Space, Enter, the arrows; Backspace as
  // the back button), at the start of the next frame. Null: keys do nothing.
  std::function<void(World&, KeyAction)> on_key;
};

// Opens the window and runs the world until the window closes (or `frames` frames have run);
// returns 0, or 1 when no window could be opened (the reason goes to stderr).
int run_window(World& world, const WindowOptions& options);

}  // namespace tf
