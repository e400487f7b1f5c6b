/*
 * Runs at most one delayed check at a time, with Rest as the latch that update() sets and the
 * check clears.
 */
#include "game/run/DestroyAll.h"

#include "engine/core/World.h"

namespace tf {

void DestroyAll::reflect(TypeBuilder<DestroyAll>& b) {
  b.state("Cam_Object", &DestroyAll::Cam_Object, "\"Main Camera\", found at start-up")
      .field("Distance", &DestroyAll::Distance,
             "world units behind the camera along z before the object goes")
      .state("Rest", &DestroyAll::Rest, "0 no check pending, 1 a check is waiting");
}

void DestroyAll::start() { Cam_Object = world().find("Main Camera"); }

void DestroyAll::update() {
  if (Rest != 0) return;
  Rest = 1;
  start_routine("Search", Routine().wait(2).then([this] {
    // With the camera at z 100 and Distance 20, z 79 goes and 80 stays; Rest stays 1 after
    // destroy().
    if (object().position().z < Cam_Object->position().z - Distance)
      world().destroy(object());
    else
      Rest = 0;
  }));
}

}  // namespace tf
