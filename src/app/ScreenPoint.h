// Where a press on an object lands on the screen: the centre of a UI element's rectangle, or
// the object's position as the first live camera sees it.
#pragma once

#include <string>

#include "engine/core/Math.h"

namespace tf {
class Object;
class World;
}  // namespace tf

namespace tf::app {

// Screen pixels (origin bottom left) for the world's current screen size. False with `why`
// set when the object is behind the camera or no camera is live.
bool screen_point_of(World& w, const Object& o, Vec2& out, std::string& why);

}  // namespace tf::app
