// A hanging prop: every press pushes it along `AddForce` (sign by the side of its local z); a
// rope line follows 11 anchor points every frame.
#pragma once

#include "engine/anim/Animation.h"
#include "engine/content/Registry.h"
#include "engine/core/Assets.h"
#include "engine/core/Component.h"
#include "engine/core/Errors.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace tf {

class RopeSett : public Component {
 public:
  static constexpr const char* kTypeName = "RopeSett";
  static void reflect(TypeBuilder<RopeSett>& b);

  ObjRef Rope;                 // the rope object; enabled at start-up
  Ref<LineRenderer> LineRope;  // the drawn rope, points 0 to 10 follow ArrayPoint
  Array<ObjRef> ArrayPoint;    // anchor points; entries 0 to 10 are used
  Vec3 AddForce;               // velocity change per press, world units per second
  SoundRef Sound;              // played at every press
  bool OneForce = false;       // true: always +AddForce; false: -AddForce when local z < 0

  // Number of rope points that follow the anchors.
  static constexpr int kRopePoints = 11;

  // The press; every press pushes again.
  void Doing();

  void start() override;
  void update() override;
  void on_press() override;
};

}  // namespace tf
