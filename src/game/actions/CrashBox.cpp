#include "game/actions/CrashBox.h"

#include "engine/anim/Animation.h"
#include "engine/core/Camera.h"
#include "engine/core/World.h"
#include "engine/physics/Physics.h"
#include "game/actions/ActionsSupport.h"

namespace tf {

void CrashBox::reflect(TypeBuilder<CrashBox>& b) {
  b.field("ExplosionNoCollider", &CrashBox::ExplosionNoCollider)
      .field("NoRotationRandom", &CrashBox::NoRotationRandom)
      .field("Effect_to", &CrashBox::Effect_to)
      .field("Effect_after", &CrashBox::Effect_after)
      .field("PrefabShards", &CrashBox::PrefabShards)
      .field("AudioSound", &CrashBox::AudioSound)
      .field("AudioSoundNoGravity", &CrashBox::AudioSoundNoGravity)
      .state("LoopNon", &CrashBox::LoopNon);
}

void CrashBox::start() {
  if (NoRotationRandom) return;
  const int k = world().random().range(0, 3);
  object().rotate_about({0, 0, 1}, static_cast<float>(k) * 90.0f);
}

void CrashBox::on_collision_enter(Object& other) {
  if (!ExplosionNoCollider && other.compare_tag("Badly")) DoingAll();
}

void CrashBox::on_press() {
  if (ExplosionNoCollider) DoingAll();
}

void CrashBox::DoingAll() {
  if (!LoopNon) return;
  Object& self = object();
  play_break_sound(self, AudioSound, AudioSoundNoGravity);
  if (Animation* a = self.get<Animation>()) a->stop();
  Effect_to->set_active(false);
  Effect_after->set_active(true);
  component_of<RigidBody>(self).set_kinematic(true);
  component_of<BoxCollider>(self).set_enabled(false);
  component_of<MeshRenderer>(self).set_enabled(false);
  PrefabShards->set_active(true);
  LoopNon = false;
}

}  // namespace tf
