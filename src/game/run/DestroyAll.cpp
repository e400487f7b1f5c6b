#include "game/run/DestroyAll.h"

#include "engine/core/World.h"

namespace tf {

void DestroyAll::reflect(TypeBuilder<DestroyAll>& b) {
  b.state("Cam_Object", &DestroyAll::Cam_Object)
      .field("Distance", &DestroyAll::Distance)
      .state("Rest", &DestroyAll::Rest);
}

void DestroyAll::start() {
  Cam_Object = world().find("Main Camera");
}

void DestroyAll::update() {
  if (Rest != 0) return;
  Rest = 1;
  start_routine("Search", Routine().wait(2).then([this] {
    if (object().position().z < Cam_Object->position().z - Distance)
      world().destroy(object());
    else
      Rest = 0;
  }));
}

}  // namespace tf
