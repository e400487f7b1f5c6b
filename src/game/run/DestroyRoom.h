// A room trigger: when the camera flies in, the room being left is destroyed and the next one
// enabled (its components that have not started get their start-up).
#pragma once

#include "engine/content/Registry.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace tf {

class DestroyRoom : public Component {
 public:
  static constexpr const char* kTypeName = "DestroyRoom";
  static void reflect(TypeBuilder<DestroyRoom>& b);

  ObjRef ThisRoom;    // destroyed when the camera enters
  ObjRef NextRoom;    // enabled at the same moment, unless Last
  bool Last = false;  // no next room: only destroy

  void on_trigger_enter(Object& other) override;
};

}  // namespace tf
