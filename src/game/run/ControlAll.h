// Sets the level's global gravity when the scene is created. Flags apply in declared order, each
// one set overwriting the gravity; with none set the gravity stays as it was.
#pragma once

#include "engine/content/Registry.h"
#include "engine/core/Component.h"

namespace tf {

class ControlAll : public Component {
 public:
  static constexpr const char* kTypeName = "ControlAll";
  static void reflect(TypeBuilder<ControlAll>& b);

  bool GravityTrue = false;     // (0, -9.81, 0)
  bool GravityFalse = false;    // (0, 0, 0)
  bool GravityAnti = false;     // (0, 9.81, 0)
  bool GravityDefault = false;  // (GravityDefaultX, GravityDefaultY, GravityDefaultZ)
  float GravityDefaultX = 0;    // m/s^2
  float GravityDefaultY = 0;
  float GravityDefaultZ = 0;

  void awake() override;
};

}  // namespace tf
