// What every frame loop (the GLFW window, the browser page) shares: one frame of a playing
// world, and the pointer events a backend gathers and hands to the world's input.
#pragma once

#include <functional>
#include <vector>

#include "engine/core/Math.h"

namespace tf {

class FrameStats;
class Renderer;
class World;

// One frame of a playing world, as every frame loop (window, browser) runs it: unless the world
// is suspended, `before_frame`, World::frame and the particles (which stand still while an ad
// holds the world); then, when `draw` is set, the picture onto a w x h framebuffer. The work
// and the drawing are timed into `stats`.
void play_frame(World& world, Renderer& renderer, FrameStats& stats, double dt,
                const std::function<void(World&)>& before_frame, int w, int h, bool draw = true);

// Screen point (pixels of the framebuffer, origin bottom left) of a window position (screen
// coordinates, origin top left) for a win_w x win_h window with a fb_w x fb_h framebuffer.
Vec2 window_to_screen(double x, double y, int win_w, int win_h, int fb_w, int fb_h);

// Where pointer input comes from: the mouse, or the browser's touches and mouse. A backend
// turns its device's events into presses and pointer moves (screen points, see
// window_to_screen) and queues them; deliver() hands them to the world's input in order.
class PointerBackend {
 public:
  virtual ~PointerBackend() = default;
  // Hands the events gathered since the last call to the world's input.
  void deliver(World& world);

 protected:
  void queue(bool press, Vec2 p) { events_.push_back({press, p}); }

 private:
  struct Event {
    bool press;  // a press at p (else a move to p)
    Vec2 p;
  };
  std::vector<Event> events_;
};

}  // namespace tf
