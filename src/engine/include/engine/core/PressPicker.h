// Finds what a press at a screen point lands on. A world system (World::system<T>()) that
// derives from PressPicker takes part in press dispatch: pickers are asked in ascending
// press_rank() (the UI's 0 before the scene's ray 1); the first that answers gets the press.
#pragma once

#include "engine/core/Math.h"

namespace tf {

class Object;

class PressPicker {
 public:
  virtual ~PressPicker() = default;
  // The object whose components get on_press() for a press at `screen` (pixels, origin
  // bottom left), or null.
  virtual Object* pick(Vec2 screen) = 0;
  virtual int press_rank() const = 0;
  // Whether a press this picker takes counts as "over UI" (Input::over_ui()).
  virtual bool over_ui() const = 0;
};

}  // namespace tf
