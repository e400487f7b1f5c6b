/*
 * Gathers the game's component types, one function per area, and combines them with the engine's
 * types in a single shared registry.
 */
#include "game/GameTypes.h"

#include "engine/Engine.h"
#include "engine/content/Registry.h"

namespace tf {

// Declared here, not in a header; a new area needs a declaration here and a call in
// register_game_types.
void register_run_types(Registry& r);
void register_actions_types(Registry& r);
void register_screens_types(Registry& r);
void register_menu_types(Registry& r);
void register_options_types(Registry& r);
void register_tutorial_types(Registry& r);
void register_ads_types(Registry& r);

void register_game_types(Registry& r) {
  register_run_types(r);
  register_actions_types(r);
  register_screens_types(r);
  register_menu_types(r);
  register_options_types(r);
  register_tutorial_types(r);
  register_ads_types(r);
}

const Registry& all_types() {
  // Immutable type metadata, built once on first use.
  static const Registry r = [] {
    Registry reg;
    register_engine_types(reg);
    register_game_types(reg);
    return reg;
  }();
  return r;
}

}  // namespace tf
