/*
 * Moves the camera and rolls it in fixed physics steps. Each step first applies the speed worked
 * out by the step before, then prepares the next one, so a change of speed shows one step later.
 */
#include "game/run/CamAnim.h"

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "game/common/Lookup.h"
#include "game/run/SystemKilling.h"

namespace tf {

void CamAnim::reflect(TypeBuilder<CamAnim>& b) {
  b.field("speed", &CamAnim::speed, "base forward movement, world units per physics step")
      .field("DoubleSpeed", &CamAnim::DoubleSpeed,
             "movement applied in the next physics step (the first: this value)")
      .state("EndDistance", &CamAnim::EndDistance,
             "the curve's length: MaxDistance of the run controller")
      .field("OtherDistance", &CamAnim::OtherDistance,
             "world shift along z, added to z for the curve position")
      .field("AnimSpeed", &CamAnim::AnimSpeed, "extra speed over the curve position t in 0..1")
      .field("Go", &CamAnim::Go, "true: constant `speed`; false: `speed` + AnimSpeed(t)")
      .field("ReservRotate", &CamAnim::ReservRotate, "roll still to perform, degrees")
      .field("RotateSpeed", &CamAnim::RotateSpeed, "roll per physics step, degrees")
      .state("PuskReserve", &CamAnim::PuskReserve, "roll: 0 idle, 1 rolling")
      .op("Rotate", &CamAnim::Rotate);
}

void CamAnim::Rotate() {
  if (PuskReserve == 0) PuskReserve = 1;
}

void CamAnim::start() {
  // The run controller must sit on this same object; its length is read once, here.
  EndDistance = component_of<SystemKilling>(object(), "SystemKilling").MaxDistance;
}

void CamAnim::fixed_update() {
  Object& cam = object();
  Vec3 p = cam.position();
  p.z += DoubleSpeed;
  cam.set_position(p);

  if (Go) {
    DoubleSpeed = speed;
  } else {
    // At z 300 with OtherDistance 0 and EndDistance 1000, t is 0.3.
    float t = (cam.position().z + OtherDistance) / EndDistance;
    // Written as a negated range test because comparisons with not-a-number are false. At or past
    // the end, t falls back to 0, the curve's start.
    if (!(t > 0 && t < 1)) t = 0;  // also catches not-a-number
    DoubleSpeed = speed + AnimSpeed.evaluate(t);
  }

  if (PuskReserve == 1) {
    // With 90 degrees left and 2 per step, 45 steps roll and the 46th returns to idle.
    if (ReservRotate <= 0) {
      PuskReserve = 0;
    } else {
      // Reduced motion rolls by the same angle at half the speed.
      const float step = world().reduced_motion() ? RotateSpeed * kCalmRoll : RotateSpeed;
      cam.rotate_about({0, 0, 1}, step);
      ReservRotate -= step;
    }
  }
}

}  // namespace tf
