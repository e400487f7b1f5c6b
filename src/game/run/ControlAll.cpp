#include "game/run/ControlAll.h"

#include "engine/core/World.h"

namespace tf {

void ControlAll::reflect(TypeBuilder<ControlAll>& b) {
  b.field("GravityTrue", &ControlAll::GravityTrue)
      .field("GravityFalse", &ControlAll::GravityFalse)
      .field("GravityAnti", &ControlAll::GravityAnti)
      .field("GravityDefault", &ControlAll::GravityDefault)
      .field("GravityDefaultX", &ControlAll::GravityDefaultX)
      .field("GravityDefaultY", &ControlAll::GravityDefaultY)
      .field("GravityDefaultZ", &ControlAll::GravityDefaultZ);
}

void ControlAll::awake() {
  World& w = world();
  if (GravityTrue) w.set_gravity({0, -9.81f, 0});
  if (GravityFalse) w.set_gravity({0, 0, 0});
  if (GravityAnti) w.set_gravity({0, 9.81f, 0});
  if (GravityDefault) w.set_gravity({GravityDefaultX, GravityDefaultY, GravityDefaultZ});
}

}  // namespace tf
