/*
 * Moves the world and the camera together, then gives the same shift to the three components that
 * turn camera z back into level distance. Both halves belong in one call, or distances would jump.
 */
#include "game/run/ResetFloat.h"

#include "engine/core/World.h"
#include "game/common/Lookup.h"
#include "game/run/CamAnim.h"
#include "game/run/Finish.h"
#include "game/run/SystemKilling.h"

namespace tf {

void ResetFloat::reflect(TypeBuilder<ResetFloat>& b) {
  b.field("ObjectCam", &ResetFloat::ObjectCam, "the flying camera (SystemKilling, CamAnim)")
      .field("ObjectRooms", &ResetFloat::ObjectRooms, "root of every room")
      .field("DeleteFloat", &ResetFloat::DeleteFloat, "shift, world units along z")
      .field("FinishSend", &ResetFloat::FinishSend, "the object carrying the level's Finish");
}

namespace {
void move_back(Object& o, float dz) {
  Vec3 p = o.position();
  p.z -= dz;
  o.set_position(p);
}
}  // namespace

void ResetFloat::on_trigger_enter(Object& other) {
  if (!other.compare_tag("Camera")) return;
  move_back(*ObjectRooms, DeleteFloat);
  // The same amount as the rooms, so the camera keeps its place among them: with a shift of 500, z
  // 510 becomes 10, and 10 + 500 still counts as 510.
  move_back(*ObjectCam, DeleteFloat);
  // The shifts are replaced, not added up: one reset trigger per level.
  component_of<Finish>(FinishSend).ResetFloatAdd = DeleteFloat;
  component_of<SystemKilling>(ObjectCam).ResetFloatAdd = DeleteFloat;
  component_of<CamAnim>(ObjectCam).OtherDistance = DeleteFloat;
  // Removing the trigger keeps a later entry from shifting the world again.
  world().destroy(object());
}

}  // namespace tf
