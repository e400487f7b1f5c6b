/*
 * The press launches the body and sets Do to 1, which opens the physics-step update. From then on
 * each step takes a fixed amount off every scale axis and glow value still above its limit. Do
 * stays 1, so the finished state rests on those comparisons alone.
 */
#include "game/actions/ScaleBox.h"

#include "engine/audio/SoundSource.h"
#include "engine/core/World.h"
#include "engine/physics/Physics.h"
#include "game/actions/ActionsSupport.h"

namespace tf {

void ScaleBox::reflect(TypeBuilder<ScaleBox>& b) {
  b.field("Glow", &ScaleBox::Glow, "its start speed and start size die down after the press")
      .field("ScaleEnd", &ScaleBox::ScaleEnd, "lower bound of the local scale, per axis")
      .field("speedScale", &ScaleBox::speedScale, "local scale lost per physics step and axis")
      .field("speedParticle", &ScaleBox::speedParticle,
             "glow start speed and start size lost per physics step")
      .state("Do", &ScaleBox::Do, "0 idle, 1 shrinking (never reset)")
      .field("AddForce", &ScaleBox::AddForce, "velocity given at the press, world units per second")
      .field("AddRotation", &ScaleBox::AddRotation,
             "angular velocity given at the press, radians per second")
      .field("Sound", &ScaleBox::Sound, "played once at the press")
      .state("One", &ScaleBox::One, "the press has not happened yet")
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
  // Replaces any motion the body had, unlike an added push.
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
  // The limit is tested before the step, so the scale can end below it by less than one step: from
  // 1 with a limit of 0.5 and a step of 0.2 it goes 0.8, 0.6, 0.4 and stops.
  if (s.x > ScaleEnd.x) self.set_local_scale({s.x - speedScale, s.y, s.z});
  // Read again because the setter takes all three axes: writing y from the old copy would put x
  // back to its size before this step.
  s = self.local_scale();
  if (s.y > ScaleEnd.y) self.set_local_scale({s.x, s.y - speedScale, s.z});
  s = self.local_scale();
  if (s.z > ScaleEnd.z) self.set_local_scale({s.x, s.y, s.z - speedScale});
  ParticleEmitter& glow = *Glow;
  // Speed and size stop separately, each at the first value that is zero or below.
  if (glow.start_speed > 0) glow.start_speed -= speedParticle;
  if (glow.start_size > 0) glow.start_size -= speedParticle;
}

}  // namespace tf
