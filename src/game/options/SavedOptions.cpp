/*
 * Turns stored preferences into world state, checking values on the way so that an odd one changes
 * as little as possible.
 */
#include "game/options/SavedOptions.h"

#include "engine/core/World.h"
#include "engine/platform/PrefStore.h"

namespace tf {

void apply_saved_options(World& world, bool system_reduced_motion) {
  Prefs& prefs = world.prefs();
  if (prefs.has_key("GraphicsSave")) {
    int32_t level = prefs.get_int("GraphicsSave");
    if (level >= 1 && level <= 3) world.set_quality_level(level);
  }
  // Only ever sets the pause; with 1 or no key the world's current state stands.
  if (prefs.has_key("SoundActive") && prefs.get_int("SoundActive") == 0)
    world.set_audio_paused(true);
  world.set_reduced_motion(prefs.has_key("ReducedMotion") ? prefs.get_int("ReducedMotion") != 0
                                                          : system_reduced_motion);
  apply_effects_switch(world);
}

std::optional<bool> stored_effects_off(const Prefs& prefs) {
  // A stored 2, for example, yields nothing, so the caller leaves the world's mute untouched.
  const int32_t off = prefs.get_int("SFXVoulme");
  if (off == 0 || off == 1) return off == 1;
  return std::nullopt;
}

void apply_effects_switch(World& world) {
  if (std::optional<bool> off = stored_effects_off(world.prefs())) world.set_effects_muted(*off);
}

}  // namespace tf
