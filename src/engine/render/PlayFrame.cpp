/*
 * Advances and draws one frame, timing the two parts separately. A suspended world is not advanced
 * but can still be drawn.
 */
#include "engine/core/World.h"
#include "engine/render/FrameStats.h"
#include "engine/render/Renderer.h"
#include "engine/render/Window.h"

namespace tf {

void play_frame(World& world, Renderer& renderer, FrameStats& stats, double dt,
                const std::function<void(World&)>& before_frame, int w, int h, bool draw) {
  if (!world.suspended()) {
    auto work = stats.start();
    // Runs ahead of world.frame(), so this same frame sees its changes.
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

}  // namespace tf
