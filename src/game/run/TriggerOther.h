// A roll trigger: when the camera flies in, it asks the camera's flight for a roll.
#pragma once

#include <cstdint>

#include "engine/content/Registry.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace tf {

class TriggerOther : public Component {
 public:
  static constexpr const char* kTypeName = "TriggerOther";
  static void reflect(TypeBuilder<TriggerOther>& b);

  bool ThisRotation = false;  // requests a roll; false: the trigger does nothing
  ObjRef Cam;                 // the camera object whose CamAnim rolls
  int32_t Angle = 0;          // roll, degrees
  float AngleSpeed = 0;       // roll per physics step, degrees

  void on_trigger_enter(Object& other) override;
};

}  // namespace tf
