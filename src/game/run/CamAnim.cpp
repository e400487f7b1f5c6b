#include "game/run/CamAnim.h"

#include "engine/core/Object.h"
#include "game/common/Lookup.h"
#include "game/run/SystemKilling.h"

namespace tf {

void CamAnim::reflect(TypeBuilder<CamAnim>& b) {
  b.field("speed", &CamAnim::speed)
      .field("DoubleSpeed", &CamAnim::DoubleSpeed)
      .state("EndDistance", &CamAnim::EndDistance)
      .field("OtherDistance", &CamAnim::OtherDistance)
      .field("AnimSpeed", &CamAnim::AnimSpeed)
      .field("Go", &CamAnim::Go)
      .field("ReservRotate", &CamAnim::ReservRotate)
      .field("RotateSpeed", &CamAnim::RotateSpeed)
      .state("PuskReserve", &CamAnim::PuskReserve)
      .op("Rotate", &CamAnim::Rotate);
}

void CamAnim::Rotate() {
  if (PuskReserve == 0) PuskReserve = 1;
}

void CamAnim::start() {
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
    float t = (cam.position().z + OtherDistance) / EndDistance;
    if (!(t > 0 && t < 1)) t = 0;  // also catches not-a-number
    DoubleSpeed = speed + AnimSpeed.evaluate(t);
  }

  if (PuskReserve == 1) {
    if (ReservRotate <= 0) {
      PuskReserve = 0;
    } else {
      cam.rotate_about({0, 0, 1}, RotateSpeed);
      ReservRotate -= RotateSpeed;
    }
  }
}

}  // namespace tf
