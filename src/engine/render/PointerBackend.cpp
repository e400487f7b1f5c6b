/*
 * Turns window positions into framebuffer pixels with y pointing up, and replays queued pointer
 * events into the world's input in order.
 */
#include "engine/core/World.h"
#include "engine/render/Window.h"

namespace tf {

Vec2 window_to_screen(double x, double y, int win_w, int win_h, int fb_w, int fb_h) {
  double sx = win_w > 0 ? static_cast<double>(fb_w) / win_w : 1;
  double sy = win_h > 0 ? static_cast<double>(fb_h) / win_h : 1;
  // In an 800 x 600 window with a 1600 x 1200 framebuffer, (100, 50) becomes (200, 1100).
  return {static_cast<float>(x * sx), static_cast<float>((win_h - y) * sy)};
}

void PointerBackend::deliver(World& world) {
  for (const Event& e : events_) {
    world.input().move_pointer(e.p);
    if (e.press) world.input().queue_press(e.p);
  }
  events_.clear();
}

}  // namespace tf
