// The best-distance marker: placed at the level's stored best distance when the scene is
// created, hidden for a level already finished, its visible part shown 7 s of game time after
// start-up.
#pragma once

#include <cstdint>

#include "engine/content/Registry.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace tf {

class RecordUse : public Component {
 public:
  static constexpr const char* kTypeName = "RecordUse";
  static void reflect(TypeBuilder<RecordUse>& b);

  ObjRef FinishObj;  // the object carrying the level's Finish
  ObjRef Sprite;     // the marker's visible part

  void awake() override;
  void start() override;

 private:
  int32_t Distance = 0;  // stored best distance
};

}  // namespace tf
