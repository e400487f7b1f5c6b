// Helpers for tests that meet the house-ad client: closing its full-screen ads as a player does.
#pragma once

#include "engine/core/World.h"
#include "engine/ui/Ui.h"
#include "engine/world/LocalAdsClient.h"

namespace tf::test {

inline LocalAdsClient& house_ads(World& w) { return dynamic_cast<LocalAdsClient&>(w.ads()); }

// Queues a press in the middle of `o`'s UI rectangle.
inline void press_ui(World& w, Object& o) {
  const Input& in = w.input();
  RectTransform::Rect r =
      o.get<RectTransform>()->screen_rect(in.screen_width(), in.screen_height());
  w.input().queue_press({r.x + r.w / 2, r.y + r.h / 2});
}

// While a full-screen ad holds the world: runs frames of `dt` real seconds until its close
// button works, presses it and runs one more frame. Returns whether an ad was closed.
inline bool close_full_screen_ad(World& w, double dt = 0.1, int limit = 1000) {
  LocalAdsClient& ads = house_ads(w);
  if (!w.on_hold()) return false;
  for (int i = 0; i < limit && !ads.close_active(); ++i) w.frame(dt);
  press_ui(w, *ads.close_button());
  w.frame(dt);
  return !w.on_hold();
}

}  // namespace tf::test
