// The player's stored options, applied to a fresh world at launch before its first scene and
// frame: the graphics quality level ("GraphicsSave", 1..3; any other value or none leaves the
// configured level) and the global audio pause ("SoundActive" 0 pauses; 1, others or none leave
// sound on). The menu's graphics button and sound switch apply the same keys again when their
// scene starts.
#pragma once

namespace tf {

class World;

void apply_saved_options(World& world);

}  // namespace tf
