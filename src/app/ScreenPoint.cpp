/*
 * Prefers a RectTransform, so a UI element needs no camera; other objects are projected through
 * the first live Camera, and a failure is explained in `why`.
 */
#include "app/ScreenPoint.h"

#include "engine/core/Camera.h"
#include "engine/core/World.h"
#include "engine/ui/Ui.h"

namespace tf::app {

bool screen_point_of(World& w, const Object& o, Vec2& out, std::string& why) {
  const Input& in = w.input();
  float sw = in.screen_width(), sh = in.screen_height();
  if (const RectTransform* r = o.get<RectTransform>()) {
    RectTransform::Rect rect = r->screen_rect(sw, sh);
    out = {rect.x + rect.w * 0.5f, rect.y + rect.h * 0.5f};
    return true;
  }
  const Camera* cam = w.find_live_component<Camera>();
  if (!cam) {
    why = "no live camera to press '" + o.path() + "' through";
    return false;
  }
  Vec3 p = cam->world_to_screen(o.position(), sw, sh);
  // A depth of zero or less gives no usable point, so `out` stays untouched.
  if (p.z <= 0) {
    why = "'" + o.path() + "' is behind the camera";
    return false;
  }
  out = {p.x, p.y};
  return true;
}

}  // namespace tf::app
