#include "game/actions/AnimSettings.h"

#include "engine/anim/Animation.h"
#include "engine/audio/SoundSource.h"
#include "engine/core/World.h"
#include "game/actions/ActionsSupport.h"

namespace tf {

void AnimSettings::reflect(TypeBuilder<AnimSettings>& b) {
  b.field("AnimNew", &AnimSettings::AnimNew)
      .field("AnimPlay", &AnimSettings::AnimPlay)
      .field("ObjParent", &AnimSettings::ObjParent)
      .field("Sound", &AnimSettings::Sound)
      .state("One", &AnimSettings::One)
      .op("Doing", &AnimSettings::Doing);
}

void AnimSettings::on_press() { Doing(); }

void AnimSettings::Doing() {
  if (!One) return;
  Object& self = object();
  if (Animation* a = self.get<Animation>()) a->stop();
  component_of<SoundSource>(self).play_once(Sound);
  if (AnimNew) component_of<Animation>(*ObjParent).play(AnimPlay.name());
  One = false;
}

}  // namespace tf
