// A floating prop: may drift from its start-up; the first press adds a velocity and a spin.
#pragma once

#include "engine/content/Registry.h"
#include "engine/core/Assets.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace tf {

class NonGravity : public Component {
 public:
  static constexpr const char* kTypeName = "NonGravity";
  static void reflect(TypeBuilder<NonGravity>& b);

  bool ForceAdd = false;  // launch the body at start-up
  Vec3 ForceVel;          // start-up velocity, world units per second
  Vec3 ForceRot;          // start-up angular velocity, radians per second
  SoundRef Sound;         // played at the press when set
  Vec3 ForceVelDoing;     // velocity added at the press
  Vec3 ForceRotDoing;     // angular velocity added at the press

  // The press; only the first counts.
  void Doing();
  // The same press action, for designer bindings.
  void OnTouchDown();

  void start() override;
  void on_press() override;

 private:
  bool OneDoing = false;  // the press has happened
};

}  // namespace tf
