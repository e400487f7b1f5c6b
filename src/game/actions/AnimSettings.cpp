/*
 * Reacts to a single press: on_press forwards to Doing, and the `One` flag turns later calls away.
 */
#include "game/actions/AnimSettings.h"

#include "engine/anim/Animation.h"
#include "engine/audio/SoundSource.h"
#include "engine/core/World.h"
#include "game/actions/ActionsSupport.h"

namespace tf {

void AnimSettings::reflect(TypeBuilder<AnimSettings>& b) {
  b.field("AnimNew", &AnimSettings::AnimNew, "also play AnimPlay on ObjParent")
      .field("AnimPlay", &AnimSettings::AnimPlay, "the clip whose name ObjParent's animation plays")
      .field("ObjParent", &AnimSettings::ObjParent,
             "carries the animation component that plays AnimPlay")
      .field("Sound", &AnimSettings::Sound, "played once at the press")
      .state("One", &AnimSettings::One, "the press has not happened yet")
      .op("Doing", &AnimSettings::Doing);
}

void AnimSettings::on_press() { Doing(); }

void AnimSettings::Doing() {
  if (!One) return;
  Object& self = object();
  if (Animation* a = self.get<Animation>()) a->stop();
  component_of<SoundSource>(self).play_once(Sound);
  // ObjParent and AnimPlay are read only when AnimNew is set, so a prop without it can leave them
  // empty.
  if (AnimNew) component_of<Animation>(*ObjParent).play(AnimPlay.name());
  // Cleared last, so if a call above throws, the next press tries again.
  One = false;
}

}  // namespace tf
