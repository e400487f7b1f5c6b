/*
 * Takes the source on its own object once, then copies the stored switch to its mute every frame.
 */
#include "game/options/SfxMuter.h"

#include "engine/core/World.h"
#include "engine/platform/PrefStore.h"
#include "game/common/Lookup.h"

namespace tf {

void SfxMuter::reflect(TypeBuilder<SfxMuter>& b) {
  b.state("aus", &SfxMuter::aus, "the source on this object, taken at start-up");
}

void SfxMuter::start() {
  // The name is carried over by hand because the assignment below replaces the whole Ref.
  const char* name = aus.field_name();
  aus = Ref<SoundSource>(&component_of<SoundSource>(object(), "aus"));
  aus.set_field_name(name);
  update();
}

void SfxMuter::update() {
  int32_t off = world().prefs().get_int("SFXVoulme");
  if (off == 0)
    aus->mute = false;
  else if (off == 1)
    aus->mute = true;
}

}  // namespace tf
