/*
 * Switches a glass target from whole to broken. Bullet calls Doing when a live ball hits; it plays
 * the sound, swaps the effect objects, hands the body to physics and attaches a copy of the
 * shards. LoopNon makes this happen once.
 */
#include "game/actions/Crash.h"

#include "engine/core/Camera.h"
#include "engine/core/World.h"
#include "engine/physics/Physics.h"
#include "game/actions/ActionsSupport.h"

namespace tf {

void Crash::reflect(TypeBuilder<Crash>& b) {
  b.field("Add", &Crash::Add, "enabled at the break")
      .field("Effect_to", &Crash::Effect_to, "shown while whole; disabled at the break")
      .field("Effect_after", &Crash::Effect_after, "enabled at the break")
      .field("PrefabShards", &Crash::PrefabShards, "copied at the break, attached to the target")
      .field("AudioSound", &Crash::AudioSound, "break sounds under strong gravity (|y| > 1)")
      .field("AudioSoundNoGravity", &Crash::AudioSoundNoGravity,
             "break sounds under weak or no gravity (|y| < 1)")
      .field("LessonsBool", &Crash::LessonsBool, "the break counts toward the tutorial")
      .field("LessonsGO", &Crash::LessonsGO,
             "the tutorial controller it counts for (when counting)")
      .state("LoopNon", &Crash::LoopNon, "still whole")
      .op("Doing", &Crash::Doing);
}

void Crash::start() {
  const int k = world().random().range(0, 3);
  object().rotate_about({0, 0, 1}, static_cast<float>(k) * 90.0f);
}

void Crash::Doing() {
  if (!LoopNon) return;
  Object& self = object();
  play_break_sound(self, AudioSound, AudioSoundNoGravity);
  Add->set_active(true);
  Effect_to->set_active(false);
  Effect_after->set_active(true);
  // The body stops being kinematic and its box collider comes on, so the broken target can move
  // under physics while its own mesh is hidden.
  component_of<RigidBody>(self).set_kinematic(false);
  component_of<BoxCollider>(self).set_enabled(true);
  component_of<MeshRenderer>(self).set_enabled(false);
  // The copy takes the target's position but not its rotation, so the random turn from start is
  // not passed on here.
  Object* shards = world().instantiate(PrefabShards, self.position(), Quat{});
  shards->set_parent(&self, true);
  LoopNon = false;
  // LessonsGO is used only for counting targets and may be empty on others.
  if (LessonsBool) LessonsGO->Message += 1;
}

}  // namespace tf
