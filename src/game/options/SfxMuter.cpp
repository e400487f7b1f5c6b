/*
 * Copies the stored effects switch to one source and to the world on each update, so a change in
 * the store needs no message to get here.
 */
#include "game/options/SfxMuter.h"

#include "engine/core/World.h"
#include "engine/platform/PrefStore.h"
#include "game/common/Lookup.h"
#include "game/options/SavedOptions.h"

namespace tf {

void SfxMuter::reflect(TypeBuilder<SfxMuter>& b) {
  b.state("aus", &SfxMuter::aus, "the source on this object, taken at start-up");
}

void SfxMuter::start() {
  const char* name = aus.field_name();
  aus = Ref<SoundSource>(&component_of<SoundSource>(object(), "aus"));
  aus.set_field_name(name);
  // Applies the switch during start-up already, after aus is set, since update dereferences it.
  update();
}

void SfxMuter::update() {
  if (std::optional<bool> off = stored_effects_off(world().prefs())) {
    aus->mute = *off;
    world().set_effects_muted(*off);
  }
}

}  // namespace tf
