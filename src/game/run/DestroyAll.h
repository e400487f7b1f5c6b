// Removes its object once it lies more than Distance behind the camera, checked about every
// 2 seconds of game time (the check stands still while the game is paused).
#pragma once

#include <cstdint>

#include "engine/content/Registry.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace tf {

class DestroyAll : public Component {
 public:
  static constexpr const char* kTypeName = "DestroyAll";
  static void reflect(TypeBuilder<DestroyAll>& b);

  float Distance = 0;  // world units behind the camera along z before the object goes

  void start() override;
  void update() override;

 private:
  ObjRef Cam_Object;  // "Main Camera", found at start-up
  int32_t Rest = 0;   // 0 no check pending, 1 a check is waiting
};

}  // namespace tf
