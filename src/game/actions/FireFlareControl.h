// A flare that, 0.1 seconds of game time after start-up, fades out by a fixed amount per
// rendered frame and then disables its object.
#pragma once

#include "engine/content/Registry.h"
#include "engine/core/Component.h"

namespace tf {

class FireFlareControl : public Component {
 public:
  static constexpr const char* kTypeName = "FireFlareControl";
  static void reflect(TypeBuilder<FireFlareControl>& b);

  // Game-time seconds from start-up to the start of the fade.
  static constexpr double kDelay = 0.1;
  // Brightness lost per rendered frame, not scaled by time.
  static constexpr float kFadeStep = 0.74f;

  void start() override;
  void update() override;

 private:
  bool Pus = false;  // the fade runs
};

}  // namespace tf
