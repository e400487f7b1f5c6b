#include "game/run/DestroyRoom.h"

#include "engine/core/World.h"

namespace tf {

void DestroyRoom::reflect(TypeBuilder<DestroyRoom>& b) {
  b.field("ThisRoom", &DestroyRoom::ThisRoom)
      .field("NextRoom", &DestroyRoom::NextRoom)
      .field("Last", &DestroyRoom::Last);
}

void DestroyRoom::on_trigger_enter(Object& other) {
  if (!other.compare_tag("Camera")) return;
  world().destroy(*ThisRoom);
  if (!Last) NextRoom->set_active(true);
}

}  // namespace tf
