/*
 * Picks the world's gravity once, in awake(), from four independent flags.
 */
#include "game/run/ControlAll.h"

#include "engine/core/World.h"

namespace tf {

void ControlAll::reflect(TypeBuilder<ControlAll>& b) {
  b.field("GravityTrue", &ControlAll::GravityTrue, "(0, -9.81, 0)")
      .field("GravityFalse", &ControlAll::GravityFalse, "(0, 0, 0)")
      .field("GravityAnti", &ControlAll::GravityAnti, "(0, 9.81, 0)")
      .field("GravityDefault", &ControlAll::GravityDefault,
             "(GravityDefaultX, GravityDefaultY, GravityDefaultZ)")
      .field("GravityDefaultX", &ControlAll::GravityDefaultX,
             "x of the GravityDefault gravity, m/s^2")
      .field("GravityDefaultY", &ControlAll::GravityDefaultY, "y of the GravityDefault gravity")
      .field("GravityDefaultZ", &ControlAll::GravityDefaultZ, "z of the GravityDefault gravity");
}

void ControlAll::awake() {
  World& w = world();
  // These are separate tests, not an else chain: with GravityTrue and GravityAnti both set, the
  // level ends up with +9.81 on y.
  if (GravityTrue) w.set_gravity({0, -9.81f, 0});
  if (GravityFalse) w.set_gravity({0, 0, 0});
  if (GravityAnti) w.set_gravity({0, 9.81f, 0});
  // Tested last, so the custom vector wins over the presets; left at its zero defaults it means no
  // gravity.
  if (GravityDefault) w.set_gravity({GravityDefaultX, GravityDefaultY, GravityDefaultZ});
}

}  // namespace tf
