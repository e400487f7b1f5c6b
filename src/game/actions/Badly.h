// The camera's hazard reaction: when the flying camera enters a hazard ("Badly") it pays the
// penalty through the run controller, flashes a red overlay that fades out, and shakes. With
// reduced motion (World::reduced_motion) there is no shake and the overlay (clear in the middle,
// red towards the edges) starts at kGlowAlpha: a glow along the border rather than a flash.
#pragma once

#include <cstdint>

#include "engine/content/Registry.h"
#include "engine/core/Assets.h"
#include "engine/core/Component.h"
#include "engine/core/Errors.h"
#include "engine/core/Object.h"

namespace tf {

class Badly : public Component {
 public:
  static constexpr const char* kTypeName = "Badly";
  static void reflect(TypeBuilder<Badly>& b);

  ObjRef RedFonGO;       // the red overlay (a UI image); enabled by a penalty, disabled when faded
  SoundRef SoundBadly;   // played once per penalty on the camera's sound source
  int32_t BadlyNaw = 0;  // 0 ready, 1 flash running, 2 run over (written at game over)

  // Relative roll turns of the shake in degrees, about the camera's own z axis, one every
  // kShakeWait; they must sum to zero so the shake leaves the roll as it found it (`check`
  // reports a table that does not).
  Array<float> ShakeTurns{1.2f,  -1.2f, 1.4f, -1.4f, 1.2f,  -1.2f, 1.0f, -1.0f,
                          -0.8f, 0.8f,  0.6f, -0.6f, -0.4f, 0.4f,  0.2f, -0.2f};

  // The overlay's starting alpha with reduced motion.
  static constexpr float kGlowAlpha = 0.45f;
  // Overlay alpha lost per physics step while the flash runs.
  static constexpr float kFadeStep = 0.02f;
  // Game-time seconds between two turns.
  static constexpr double kShakeWait = 0.05;

  void fixed_update() override;
  void on_trigger_enter(Object& other) override;
};

}  // namespace tf
