// The floating-origin trigger: when the camera flies in, the rooms and the camera move back
// along z by DeleteFloat and the run's components learn the shift, so that progress, score,
// speed curve and finish keep counting in the level's unshifted coordinates. Acts once.
#pragma once

#include "engine/content/Registry.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace tf {

class ResetFloat : public Component {
 public:
  static constexpr const char* kTypeName = "ResetFloat";
  static void reflect(TypeBuilder<ResetFloat>& b);

  ObjRef ObjectCam;       // the flying camera (SystemKilling, CamAnim)
  ObjRef ObjectRooms;     // root of every room
  float DeleteFloat = 0;  // shift, world units along z
  ObjRef FinishSend;      // the object carrying the level's Finish

  void on_trigger_enter(Object& other) override;
};

}  // namespace tf
