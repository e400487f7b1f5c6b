/*
 * Adds the screen component types to the registry passed in; a new screen component needs its own
 * add line here.
 */
#include "engine/content/Registry.h"
#include "game/screens/PauseGame.h"
#include "game/screens/PressHold.h"
#include "game/screens/ResultScreen.h"
#include "game/screens/StartPanel.h"
#include "game/screens/TimePause.h"

namespace tf {

// Declares the screens components.
void register_screens_types(Registry& r) {
  r.add<StartPanel>();
  r.add<TimePause>();
  r.add<PauseGame>();
  r.add<ResultScreen>();
  r.add<PressHold>();
}

}  // namespace tf
