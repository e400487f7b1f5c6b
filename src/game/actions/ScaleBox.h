// A prop that, pressed once, is launched and shrinks step by step toward `ScaleEnd` while its
// glow dies down.
#pragma once

#include <cstdint>

#include "engine/anim/Animation.h"
#include "engine/content/Registry.h"
#include "engine/core/Assets.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace tf {

class ScaleBox : public Component {
 public:
  static constexpr const char* kTypeName = "ScaleBox";
  static void reflect(TypeBuilder<ScaleBox>& b);

  Ref<ParticleEmitter> Glow;  // its start speed and start size die down after the press
  Vec3 ScaleEnd;              // lower bound of the local scale, per axis
  float speedScale = 0;       // local scale lost per physics step and axis
  float speedParticle = 0;    // glow start speed and start size lost per physics step
  Vec3 AddForce;              // velocity given at the press, world units per second
  Vec3 AddRotation;           // angular velocity given at the press, radians per second
  SoundRef Sound;             // played once at the press

  // The press: launches the box and starts the shrinking; only the first press counts.
  void Doing();

  void fixed_update() override;
  void on_press() override;

 private:
  int32_t Do = 0;   // 0 idle, 1 shrinking (never reset)
  bool One = true;  // the press has not happened yet
};

}  // namespace tf
