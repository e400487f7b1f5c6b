/*
 * Picks the object under a screen point by asking ui_press_target().
 */
#include "engine/ui/UiPresses.h"

#include "engine/ui/Ui.h"

namespace tf {

Object* UiPresses::pick(Vec2 screen) { return ui_press_target(world_, screen); }

}  // namespace tf
