// Keeps an end screen (the game over, the result) from taking a press before the player has
// seen it. From the moment the screen appears (this component's object becomes active) `Shield`
// is up: a full-screen UI element, drawn above the screen's buttons, that takes every press and
// does nothing with it, so an early press plays no click, throws no ball and presses no button.
// The shield is put away in the first frame that finds the screen complete (the game-over
// sequence of `Run` or the result of `Result` fully shown) and at least `HoldTime` seconds of
// real time gone since the screen appeared. Real time, counted in whole microseconds: the hold
// ends whatever the time scale, and a hold of 0.6 is met by thirty frames of 0.02 s. The shield
// also goes when the screen is put away.
#pragma once

#include "engine/content/Registry.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/run/SystemKilling.h"
#include "game/screens/ResultScreen.h"

namespace tf {

class PressHold : public Component {
 public:
  static constexpr const char* kTypeName = "PressHold";
  static void reflect(TypeBuilder<PressHold>& b);

  ObjRef Shield;             // full-screen UI element above the screen's buttons, inactive at first
  Ref<SystemKilling> Run;    // optional: the run controller whose game-over screen this is
  Ref<ResultScreen> Result;  // optional: the finish's result texts shown on this screen
  float HoldTime = 0.6f;     // seconds of real time the screen takes no press, at least

  void on_enable() override;
  void on_disable() override;
  void update() override;

 private:
  bool complete() const;  // the screen is fully shown

  bool Holding = false;     // the shield is up
  double appeared_at_ = 0;  // real time the screen appeared, seconds
};

}  // namespace tf
