// Helpers for the level-screen tests: presses on UI objects and reads of declared run state.
#pragma once

#include <stdexcept>
#include <string>

#include "engine/content/Registry.h"
#include "engine/core/World.h"
#include "engine/ui/Ui.h"
#include "support/TestWorld.h"

namespace tf::test {

// Presses the middle of the named UI object's rectangle and runs one frame without a physics
// step, so the press is dispatched without moving any animation on.
inline void tap(TestWorld& t, const std::string& name) {
  RectTransform* r = t.obj(name).get<RectTransform>();
  if (!r) throw std::runtime_error(name + " has no RectTransform");
  Input& in = t.world.input();
  RectTransform::Rect s = r->screen_rect(in.screen_width(), in.screen_height());
  in.queue_press({s.x + s.w / 2, s.y + s.h / 2});
  t.world.frame(0);
}

}  // namespace tf::test
