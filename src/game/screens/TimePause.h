// Enables one scene object `TimeActive` seconds of game time after the scene opens (the wait
// stands still while the game is frozen). Never disables it.
#pragma once

#include "engine/content/Registry.h"
#include "engine/core/Component.h"

namespace tf {

class TimePause : public Component {
 public:
  static constexpr const char* kTypeName = "TimePause";
  static void reflect(TypeBuilder<TimePause>& b);

  float TimeActive = 0;  // seconds of game time before ObjectActive is enabled
  ObjRef ObjectActive;   // the object to enable

  void start() override;
};

}  // namespace tf
