/*
 * Runs the reaction to a hit as a cycle kept in BadlyNaw: on_trigger_enter starts it from 0, and
 * fixed_update fades the overlay and returns to 0. The shake runs beside it as a routine.
 */
#include "game/actions/Badly.h"

#include "engine/audio/SoundSource.h"
#include "engine/core/Routine.h"
#include "engine/core/World.h"
#include "engine/ui/Ui.h"
#include "game/actions/ActionsSupport.h"
#include "game/run/SystemKilling.h"

namespace tf {

void Badly::reflect(TypeBuilder<Badly>& b) {
  b.field("RedFonGO", &Badly::RedFonGO,
          "the red overlay (a UI image); enabled by a penalty, disabled when faded")
      .field("SoundBadly", &Badly::SoundBadly,
             "played once per penalty on the camera's sound source")
      .field("ShakeTurns", &Badly::ShakeTurns,
             "relative roll turns of the shake, degrees, one every 0.05 s; they sum to zero")
      .state("BadlyNaw", &Badly::BadlyNaw,
             "0 ready, 1 flash running, 2 run over (written at game over)");
}

void Badly::on_trigger_enter(Object& other) {
  // Any state but 0 ignores the hit, so a running flash cannot cost a second penalty.
  if (!other.compare_tag("Badly") || BadlyNaw != 0) return;
  Object& self = object();
  component_of<SoundSource>(self).play_once(SoundBadly);
  component_of<SystemKilling>(self).BadlySet();
  Image& overlay = component_of<Image>(*RedFonGO);
  const bool calm = world().reduced_motion();
  overlay.set_alpha(calm ? kGlowAlpha : 1);
  if (!calm) {
    Routine shake;
    const std::size_t n = ShakeTurns.size();
    for (std::size_t i = 0; i < n; ++i) {
      const float deg = ShakeTurns.at(i);
      shake.then([this, deg] { object().rotate_about({0, 0, 1}, deg); });
      // No wait follows the last turn: 16 turns have 15 waits, 0.75 s in total.
      if (i + 1 < n) shake.wait(kShakeWait);
    }
    start_routine("Shaking", shake);
  }
  RedFonGO->set_active(true);
  BadlyNaw = 1;
}

void Badly::fixed_update() {
  if (BadlyNaw != 1) return;
  Image& overlay = component_of<Image>(*RedFonGO);
  // From alpha 1 the fade takes about 50 steps, from 0.45 about 23; a further step then hides the
  // overlay.
  if (overlay.alpha() > 0) {
    overlay.set_alpha(overlay.alpha() - kFadeStep);
  } else {
    BadlyNaw = 0;
    RedFonGO->set_active(false);
  }
}

}  // namespace tf
