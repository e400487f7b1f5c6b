// The camera's flight: every physics step the camera moves along world +z by its effective
// speed (a constant, or the constant plus a designer's curve over the level's length), and rolls
// about its own z axis while a roll is requested (with reduced motion, World::reduced_motion,
// at kCalmRoll of the speed: the same angle, more gently).
#pragma once

#include <cstdint>

#include "engine/anim/Curve.h"
#include "engine/content/Registry.h"
#include "engine/core/Component.h"

namespace tf {

class CamAnim : public Component {
 public:
  static constexpr const char* kTypeName = "CamAnim";
  static void reflect(TypeBuilder<CamAnim>& b);

  float speed = 0;          // base forward movement, world units per physics step
  float DoubleSpeed = 0;    // movement applied in the next physics step (the first: this value)
  float OtherDistance = 0;  // world shift along z, added to z for the curve position
  Curve AnimSpeed;          // extra speed over the curve position t in 0..1
  bool Go = false;          // true: constant `speed`; false: `speed` + AnimSpeed(t)
  float ReservRotate = 0;   // roll still to perform, degrees
  float RotateSpeed = 0;    // roll per physics step, degrees

  // Fraction of RotateSpeed a roll turns per step with reduced motion.
  static constexpr float kCalmRoll = 0.5f;

  // Starts the roll unless one is running.
  void Rotate();

  void start() override;
  void fixed_update() override;

 private:
  float EndDistance = 0;    // the curve's length: MaxDistance of the run controller
  int32_t PuskReserve = 0;  // roll: 0 idle, 1 rolling
};

}  // namespace tf
