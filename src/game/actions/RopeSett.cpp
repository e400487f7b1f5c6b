#include "game/actions/RopeSett.h"

#include "engine/audio/SoundSource.h"
#include "engine/core/World.h"
#include "engine/physics/Physics.h"
#include "game/actions/ActionsSupport.h"

namespace tf {

void RopeSett::reflect(TypeBuilder<RopeSett>& b) {
  b.field("Rope", &RopeSett::Rope)
      .field("LineRope", &RopeSett::LineRope)
      .field("ArrayPoint", &RopeSett::ArrayPoint)
      .field("AddForce", &RopeSett::AddForce)
      .field("Sound", &RopeSett::Sound)
      .field("OneForce", &RopeSett::OneForce)
      .op("Doing", &RopeSett::Doing);
}

void RopeSett::start() { Rope->set_active(true); }

void RopeSett::on_press() { Doing(); }

void RopeSett::Doing() {
  Object& self = object();
  component_of<SoundSource>(self).play_once(Sound);
  RigidBody& body = component_of<RigidBody>(self);
  const Vec3 v = body.velocity();
  if (!OneForce && self.local_position().z < 0)
    body.set_velocity(v - AddForce);
  else
    body.set_velocity(v + AddForce);
}

void RopeSett::update() {
  LineRenderer& line = *LineRope;
  for (int i = 0; i < kRopePoints; ++i) line.set_point(i, ArrayPoint.at(i)->position());
}

}  // namespace tf
