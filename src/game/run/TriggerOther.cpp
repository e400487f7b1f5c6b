/*
 * Turns the camera's entry into a trigger into a roll: on_trigger_enter() writes the angle and the
 * step into the CamAnim found on Cam, and only then calls Rotate().
 */
#include "game/run/TriggerOther.h"

#include "game/common/Lookup.h"
#include "game/run/CamAnim.h"

namespace tf {

void TriggerOther::reflect(TypeBuilder<TriggerOther>& b) {
  b.field("ThisRotation", &TriggerOther::ThisRotation,
          "requests a roll; false: the trigger does nothing")
      .field("Cam", &TriggerOther::Cam, "the camera object whose CamAnim rolls")
      .field("Angle", &TriggerOther::Angle, "roll, degrees")
      .field("AngleSpeed", &TriggerOther::AngleSpeed, "roll per physics step, degrees");
}

void TriggerOther::on_trigger_enter(Object& other) {
  // The test comes before the lookup, so Cam is not consulted for other objects or while
  // ThisRotation is clear.
  if (!other.compare_tag("Camera") || !ThisRotation) return;
  CamAnim& flight = component_of<CamAnim>(Cam);
  // A request during a running roll replaces the remaining angle and the step.
  flight.ReservRotate = static_cast<float>(Angle);
  flight.RotateSpeed = AngleSpeed;
  flight.Rotate();
}

}  // namespace tf
