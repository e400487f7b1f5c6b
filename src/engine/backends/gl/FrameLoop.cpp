/*
 * Runs one frame as a timed update, skipped while the world is suspended, and an optional timed
 * draw, and turns window pointer positions into framebuffer pixels counted from the bottom, the
 * form in which buffered pointer events are replayed into the world's input.
 */
#include "engine/render/FrameLoop.h"

#include "engine/core/World.h"
#include "engine/render/FrameStats.h"
#include "engine/render/Renderer.h"

namespace tf {

void play_frame(World& world, Renderer& renderer, FrameStats& stats, double dt,
                const std::function<void(World&)>& before_frame, int w, int h, bool draw) {
  if (!world.suspended()) {
    auto work = stats.start();
    if (before_frame) before_frame(world);
    world.frame(dt);
    if (!world.on_hold()) renderer.advance(world, dt);  // effects stand still under an ad
    stats.end_work(work);
  }
  if (!draw) return;
  auto t0 = stats.start();
  renderer.draw(world, w, h);
  stats.end_draw(t0);
}

Vec2 window_to_screen(double x, double y, int win_w, int win_h, int fb_w, int fb_h) {
  double sx = win_w > 0 ? static_cast<double>(fb_w) / win_w : 1;
  double sy = win_h > 0 ? static_cast<double>(fb_h) / win_h : 1;
  // Window y runs down from the top, the result runs up: in a 600-high window over a 1200-high
  // framebuffer, y = 100 gives (600 - 100) * 2 = 1000.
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
