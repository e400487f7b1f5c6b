// A reserve top-up placed in the level: at its start-up it adds its amount to the run
// controller's reserve (capped at 100) and requests the top-up pulse.
#pragma once

#include <cstdint>

#include "engine/content/Registry.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/run/SystemKilling.h"

namespace tf {

class AddReserved : public Component {
 public:
  static constexpr const char* kTypeName = "AddReserved";
  static void reflect(TypeBuilder<AddReserved>& b);

  int32_t ThisAdd = 0;  // reserve added

  void start() override;

 private:
  Ref<SystemKilling> Cam_Object;  // the run controller on "Main Camera", found at start-up
};

}  // namespace tf
