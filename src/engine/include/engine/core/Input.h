// Pointer input of one frame. Backends (window, runner, tests) queue presses and move the
// pointer; the world dispatches them in the frame's input phase.
#pragma once

#include <vector>

#include "engine/core/Math.h"

namespace tf {

class Input {
 public:
  // Screen size in pixels; screen points have (0, 0) at the bottom left.
  void set_screen_size(float w, float h) {
    width_ = w;
    height_ = h;
  }
  float screen_width() const { return width_; }
  float screen_height() const { return height_; }
  // The screen's edges that a notch, rounded corners or system bars may cover, in pixels from
  // each edge (all 0 by default). The UI keeps its elements inside what is left (see Canvas).
  struct Insets {
    float left = 0, top = 0, right = 0, bottom = 0;
  };
  void set_safe_insets(const Insets& i) { insets_ = i; }
  const Insets& safe_insets() const { return insets_; }

  void move_pointer(Vec2 p) { pointer_ = p; }
  // Queues a press of the primary pointer at `p` for the next frame.
  void queue_press(Vec2 p) { queued_.push_back(p); }

  Vec2 pointer_position() const { return pointer_; }
  // The primary pointer was pressed this frame.
  bool pressed_this_frame() const { return pressed_; }
  // This frame's press landed on a UI element that takes presses.
  bool pointer_over_ui() const { return over_ui_; }

 private:
  friend class World;
  float width_ = 540, height_ = 960;
  Insets insets_;
  Vec2 pointer_{270, 480};
  std::vector<Vec2> queued_;
  bool pressed_ = false;
  bool over_ui_ = false;
};

}  // namespace tf
