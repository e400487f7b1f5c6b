/*
 * Breaks a box once, through one of two entries: contact with an object tagged "Badly", or a
 * press. ExplosionNoCollider selects which entry is open, and both lead to DoingAll, where LoopNon
 * stops a second break.
 */
#include "game/actions/CrashBox.h"

#include "engine/anim/Animation.h"
#include "engine/core/Camera.h"
#include "engine/core/World.h"
#include "engine/physics/Physics.h"
#include "game/actions/ActionsSupport.h"

namespace tf {

void CrashBox::reflect(TypeBuilder<CrashBox>& b) {
  b.field("ExplosionNoCollider", &CrashBox::ExplosionNoCollider,
          "true: breaks on a press, ignores contacts; false: the reverse")
      .field("NoRotationRandom", &CrashBox::NoRotationRandom, "true: no random turn at start-up")
      .field("Effect_to", &CrashBox::Effect_to, "disabled at the break")
      .field("Effect_after", &CrashBox::Effect_after, "enabled at the break")
      .field("PrefabShards", &CrashBox::PrefabShards,
             "shards placed in the scene (inactive); enabled at the break")
      .field("AudioSound", &CrashBox::AudioSound, "break sounds under strong gravity (|y| > 1)")
      .field("AudioSoundNoGravity", &CrashBox::AudioSoundNoGravity,
             "break sounds under weak or no gravity (|y| < 1)")
      .state("LoopNon", &CrashBox::LoopNon, "still whole");
}

void CrashBox::start() {
  if (NoRotationRandom) return;
  // The upper bound is exclusive, so k is 0, 1 or 2 and the turn 0, 90 or 180 degrees.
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
  // The reverse of Crash: the body becomes kinematic and its collider goes off, so the broken box
  // no longer moves under forces or blocks other bodies.
  component_of<RigidBody>(self).set_kinematic(true);
  component_of<BoxCollider>(self).set_enabled(false);
  component_of<MeshRenderer>(self).set_enabled(false);
  // These shards are scene objects, not a fresh copy, so a box has a single set to show.
  PrefabShards->set_active(true);
  LoopNon = false;
}

}  // namespace tf
