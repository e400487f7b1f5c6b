/*
 * Looks up the run controller by the name of its object and hands it one top-up at start-up. The
 * level therefore needs an object called "Main Camera" that carries a `SystemKilling`.
 */
#include "game/run/AddReserved.h"

#include "engine/core/World.h"
#include "game/common/Lookup.h"

namespace tf {

void AddReserved::reflect(TypeBuilder<AddReserved>& b) {
  b.field("ThisAdd", &AddReserved::ThisAdd, "reserve added")
      .state("Cam_Object", &AddReserved::Cam_Object,
             "the run controller on \"Main Camera\", found at start-up");
}

void AddReserved::start() {
  Object& cam = find_named(world(), "Main Camera");
  Cam_Object = &component_of<SystemKilling>(cam, "Cam_Object");
  Cam_Object.set_field_name("Cam_Object");
  // The amount goes in before the call, since `AddReserv` takes no argument.
  Cam_Object->ReserveAdd = static_cast<float>(ThisAdd);
  Cam_Object->AddReserv();
}

}  // namespace tf
