/*
 * A press runs the whole change in one call: effect off, body released to physics, explosion on,
 * animation disabled, sound played. A flag makes later presses return at once.
 */
#include "game/actions/ForceExplosion.h"

#include "engine/anim/Animation.h"
#include "engine/audio/SoundSource.h"
#include "engine/core/World.h"
#include "engine/physics/Physics.h"
#include "game/actions/ActionsSupport.h"

namespace tf {

void ForceExplosion::reflect(TypeBuilder<ForceExplosion>& b) {
  b.field("Explosion", &ForceExplosion::Explosion, "enabled at the press")
      .field("Effector", &ForceExplosion::Effector, "disabled at the press")
      .field("AudioList", &ForceExplosion::AudioList, "played once at the press")
      .state("Stop", &ForceExplosion::Stop, "the press has happened")
      .op("OnTouchDown", &ForceExplosion::OnTouchDown);
}

void ForceExplosion::on_press() { OnTouchDown(); }

void ForceExplosion::OnTouchDown() {
  if (Stop) return;
  Object& self = object();
  Effector->set_active(false);
  component_of<RigidBody>(self).set_kinematic(false);
  Explosion->set_active(true);
  // The animation is optional and is skipped when the object has none.
  if (Animation* a = self.get<Animation>()) a->set_enabled(false);
  component_of<SoundSource>(self).play_once(AudioList);
  // Set last, so a step above that throws leaves the press unspent.
  Stop = true;
}

}  // namespace tf
