/*
 * Finds the sound source beside it, then picks and plays one clip, once per start.
 */
#include "game/options/SFX_Randomly.h"

#include "engine/core/World.h"
#include "game/common/Lookup.h"

namespace tf {

void SFX_Randomly::reflect(TypeBuilder<SFX_Randomly>& b) {
  b.field("SFX_list", &SFX_Randomly::SFX_list, "the clips to pick from")
      .state("as_", &SFX_Randomly::as_, "the source on this object, taken at start-up");
}

void SFX_Randomly::start() {
  // Assigning a new Ref replaces the old one whole, so the field name is saved before and put back
  // after.
  const char* name = as_.field_name();
  as_ = Ref<SoundSource>(&component_of<SoundSource>(object(), "as_"));
  as_.set_field_name(name);
  if (SFX_list.empty()) return;
  // The upper bound is exclusive: three clips give an index of 0 to 2.
  int i = world().random().range(0, static_cast<int>(SFX_list.size()));
  as_->clip = SFX_list.at(i);
  as_->play();
}

}  // namespace tf
