// Declares every game component type in a registry.
#pragma once

namespace tf {
class Registry;
void register_game_types(Registry& r);
// Engine and game types together: what content files may name.
const Registry& all_types();
}  // namespace tf
