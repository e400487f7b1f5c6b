/*
 * Start-up schedules a routine that raises a flag after the delay; until then the per-frame update
 * returns at once, and afterwards it dims the LensFlare on the same object.
 */
#include "game/actions/FireFlareControl.h"

#include "engine/anim/Animation.h"
#include "engine/core/Routine.h"
#include "engine/core/World.h"
#include "game/actions/ActionsSupport.h"

namespace tf {

void FireFlareControl::reflect(TypeBuilder<FireFlareControl>& b) {
  b.state("Pus", &FireFlareControl::Pus, "the fade runs");
}

void FireFlareControl::start() {
  start_routine("iStart", Routine().wait(kDelay).then([this] { Pus = true; }));
}

void FireFlareControl::update() {
  if (!Pus) return;
  LensFlare& flare = component_of<LensFlare>(object());
  // Brightness may end below zero: from 1 it goes to 0.26, then -0.48, and the third frame
  // disables the object.
  if (flare.brightness > 0) {
    flare.brightness -= kFadeStep;
  } else {
    object().set_active(false);
    Pus = false;
  }
}

}  // namespace tf
