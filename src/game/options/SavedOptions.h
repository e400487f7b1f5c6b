// The player's stored options, applied to a fresh world at launch before its first scene and
// frame: the graphics quality level ("GraphicsSave", 1..3; any other value or none leaves the
// configured level) and the global audio pause ("SoundActive" 0 pauses; 1, others or none leave
// sound on), and reduced motion ("ReducedMotion" 1 on, 0 off; none: `system_reduced_motion`,
// what the system asks for, such as a browser's prefers-reduced-motion). The menu's graphics
// button and sound switch apply the same keys again when their scene starts.
#pragma once

namespace tf {

class World;

void apply_saved_options(World& world, bool system_reduced_motion = false);

}  // namespace tf
