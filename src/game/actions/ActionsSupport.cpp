/*
 * Picks a clip list by vertical gravity and plays one of its clips.
 */
#include "game/actions/ActionsSupport.h"

#include "engine/audio/SoundSource.h"
#include "engine/core/World.h"

namespace tf {

void play_break_sound(Object& o, const Array<SoundRef>& strong, const Array<SoundRef>& weak) {
  World& w = o.world();
  const float g = w.gravity().y;
  const Array<SoundRef>* list = nullptr;
  if (g > 1 || g < -1)
    list = &strong;
  else if (g > -1 && g < 1)
    list = &weak;
  if (!list) return;
  // The upper bound is exclusive: three clips give 0, 1 or 2.
  const int pick = w.random().range(0, static_cast<int>(list->size()));
  component_of<SoundSource>(o).play_once(list->at(pick));
}

}  // namespace tf
