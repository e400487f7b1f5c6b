/*
 * Presses change the body's velocity, while the per-frame update copies the anchor positions into
 * the drawn line, so the rope follows the prop only as far as its anchors move.
 */
#include "game/actions/RopeSett.h"

#include "engine/audio/SoundSource.h"
#include "engine/core/World.h"
#include "engine/physics/Physics.h"
#include "game/actions/ActionsSupport.h"

namespace tf {

void RopeSett::reflect(TypeBuilder<RopeSett>& b) {
  b.field("Rope", &RopeSett::Rope, "the rope object; enabled at start-up")
      .field("LineRope", &RopeSett::LineRope, "the drawn rope, points 0 to 10 follow ArrayPoint")
      .field("ArrayPoint", &RopeSett::ArrayPoint, "anchor points; entries 0 to 10 are used")
      .field("AddForce", &RopeSett::AddForce, "velocity change per press, world units per second")
      .field("Sound", &RopeSett::Sound, "played at every press")
      .field("OneForce", &RopeSett::OneForce,
             "true: always +AddForce; false: -AddForce when local z < 0")
      .op("Doing", &RopeSett::Doing);
}

void RopeSett::start() { Rope->set_active(true); }

void RopeSett::on_press() { Doing(); }

void RopeSett::Doing() {
  Object& self = object();
  component_of<SoundSource>(self).play_once(Sound);
  RigidBody& body = component_of<RigidBody>(self);
  const Vec3 v = body.velocity();
  // The push starts from the current velocity, so presses build up. With an AddForce of (0, 0, 3),
  // a resting prop at local z -1 gets -3 along z; at local z 0 or above it gets +3.
  if (!OneForce && self.local_position().z < 0)
    body.set_velocity(v - AddForce);
  else
    body.set_velocity(v + AddForce);
}

void RopeSett::update() {
  LineRenderer& line = *LineRope;
  // ArrayPoint must hold at least 11 entries; further ones are ignored.
  for (int i = 0; i < kRopePoints; ++i) line.set_point(i, ArrayPoint.at(i)->position());
}

}  // namespace tf
