// The player's stored options, applied to a fresh world at launch before its first scene and
// frame: the graphics quality level ("GraphicsSave", 1..3; any other value or none leaves the
// configured level), the global audio pause ("SoundActive" 0 pauses; 1, others or none leave
// sound on), the effects switch (below) and reduced motion ("ReducedMotion" 1 on, 0 off; none:
// `system_reduced_motion`, what the system asks for, such as a browser's
// prefers-reduced-motion). The menu's graphics button and sound switch apply the same keys again
// when their scene starts.
#pragma once

#include <optional>

namespace tf {

class Prefs;
class World;

void apply_saved_options(World& world, bool system_reduced_motion = false);

// The stored effects switch, "SFXVoulme" (missing: 0): true for 1 (effects off), false for 0,
// nothing for any other value (which leaves every mute as it is).
std::optional<bool> stored_effects_off(const Prefs& prefs);
// Sets the world's effects switch (World::effects_muted, which silences every sound that is not
// music) to the stored one. Applied at launch, by every SfxMuter each frame and by the effects
// button when pressed, so no effect is heard while the store says off.
void apply_effects_switch(World& world);

}  // namespace tf
