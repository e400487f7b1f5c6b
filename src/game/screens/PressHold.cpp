/*
 * Raises Shield on enable, then polls each frame until the screen is complete and HoldTime has
 * passed. Holding lets either update() or on_disable() lower the shield, whichever comes first.
 */
#include "game/screens/PressHold.h"

#include <cmath>

#include "engine/core/World.h"

namespace tf {

namespace {

// The float 0.6f widens to about 0.60000002, which an elapsed 0.6 would just miss; rounded, both
// are 600000.
long long whole_microseconds(double seconds) { return std::llround(seconds * 1e6); }

}  // namespace

void PressHold::reflect(TypeBuilder<PressHold>& b) {
  b.field("Shield", &PressHold::Shield,
          "full-screen UI element above the screen's buttons, inactive at first")
      .field("Run", &PressHold::Run, "optional: the run controller whose game-over screen this is")
      .field("Result", &PressHold::Result,
             "optional: the finish's result texts shown on this screen")
      .field("HoldTime", &PressHold::HoldTime,
             "seconds of real time the screen takes no press, at least")
      .state("Holding", &PressHold::Holding, "the shield is up");
}

void PressHold::on_enable() {
  appeared_at_ = world().real_time();
  Holding = true;
  Shield->set_active(true);
}

void PressHold::on_disable() {
  if (!Holding || object().destroying()) return;
  Holding = false;
  Shield->set_active(false);
}

// With neither Run nor Result set, only HoldTime counts; with both set, either one being shown is
// enough.
bool PressHold::complete() const {
  const SystemKilling* run = Run.get();
  const ResultScreen* result = Result.get();
  if (!run && !result) return true;
  return (run && run->game_over_shown()) || (result && result->shown());
}

void PressHold::update() {
  if (!Holding || !complete()) return;
  if (whole_microseconds(world().real_time() - appeared_at_) < whole_microseconds(HoldTime)) return;
  Holding = false;
  Shield->set_active(false);
}

}  // namespace tf
