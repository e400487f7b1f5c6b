/*
 * Adds the menu's component types to the registry it is given, including the markers Level and
 * Music, which have no behaviour but can still be attached to objects.
 */
#include "engine/content/Registry.h"
#include "game/menu/Base.h"
#include "game/menu/BaseOpen.h"
#include "game/menu/BasisWay.h"
#include "game/menu/Level.h"
#include "game/menu/LinkButton.h"
#include "game/menu/Music.h"
#include "game/menu/OpenWorld.h"
#include "game/menu/SaveNotice.h"

namespace tf {

// Declares the menu components.
void register_menu_types(Registry& r) {
  r.add<BaseOpen>();
  r.add<OpenWorld>();
  r.add<LinkButton>();
  r.add<Music>();
  r.add<Level>();
  r.add<Base>();
  r.add<BasisWay>();
  r.add<SaveNotice>();
}

}  // namespace tf
