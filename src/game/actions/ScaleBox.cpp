#include "game/actions/ScaleBox.h"

#include "engine/audio/SoundSource.h"
#include "engine/core/World.h"
#include "engine/physics/Physics.h"
#include "game/actions/ActionsSupport.h"

namespace tf {

void ScaleBox::reflect(TypeBuilder<ScaleBox>& b) {
  b.field("Glow", &ScaleBox::Glow)
      .field("ScaleEnd", &ScaleBox::ScaleEnd)
      .field("speedScale", &ScaleBox::speedScale)
      .field("speedParticle", &ScaleBox::speedParticle)
      .state("Do", &ScaleBox::Do)
      .field("AddForce", &ScaleBox::AddForce)
      .field("AddRotation", &ScaleBox::AddRotation)
      .field("Sound", &ScaleBox::Sound)
      .state("One", &ScaleBox::One)
      .op("Doing", &ScaleBox::Doing);
}

void ScaleBox::on_press() { Doing(); }

void ScaleBox::Doing() {
  if (!One) return;
  Object& self = object();
  Do = 1;
  if (Animation* a = self.get<Animation>()) a->stop();
  RigidBody& body = component_of<RigidBody>(self);
  body.set_kinematic(false);
  body.set_velocity(AddForce);
  body.set_angular_velocity(AddRotation);
  component_of<SoundSource>(self).play_once(Sound);
  One = false;
}

void ScaleBox::fixed_update() {
  if (Do != 1) return;
  Object& self = object();
  // Each axis reads the scale as the previous axis left it.
  Vec3 s = self.local_scale();
  if (s.x > ScaleEnd.x) self.set_local_scale({s.x - speedScale, s.y, s.z});
  s = self.local_scale();
  if (s.y > ScaleEnd.y) self.set_local_scale({s.x, s.y - speedScale, s.z});
  s = self.local_scale();
  if (s.z > ScaleEnd.z) self.set_local_scale({s.x, s.y, s.z - speedScale});
  ParticleEmitter& glow = *Glow;
  if (glow.start_speed > 0) glow.start_speed -= speedParticle;
  if (glow.start_size > 0) glow.start_size -= speedParticle;
}

}  // namespace tf
