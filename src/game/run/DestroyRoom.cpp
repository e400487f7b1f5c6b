/*
 * Swaps rooms in a single trigger call, reacting only to an object tagged "Camera".
 */
#include "game/run/DestroyRoom.h"

#include "engine/core/World.h"

namespace tf {

void DestroyRoom::reflect(TypeBuilder<DestroyRoom>& b) {
  b.field("ThisRoom", &DestroyRoom::ThisRoom, "destroyed when the camera enters")
      .field("NextRoom", &DestroyRoom::NextRoom, "enabled at the same moment, unless Last")
      .field("Last", &DestroyRoom::Last, "no next room: only destroy");
}

void DestroyRoom::on_trigger_enter(Object& other) {
  if (!other.compare_tag("Camera")) return;
  world().destroy(*ThisRoom);
  // NextRoom is used only when Last is false, so a final room can leave it unset.
  if (!Last) NextRoom->set_active(true);
}

}  // namespace tf
