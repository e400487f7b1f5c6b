// The menu fixture (tests/content/scenes/menu/menu.json): five level buttons on three carousel
// pages (levels 0-1, 2-3, 4), the level painter, the paging buttons "Next" and "Prev", the
// medal, the position marker (also the carousel's press gate), a link button, the loading
// indicator and the cover. Level i loads scene "menu_level<i>".
#pragma once

#include <map>
#include <optional>
#include <string>

#include "engine/core/World.h"
#include "engine/platform/PrefStore.h"
#include "engine/ui/Ui.h"
#include "game/screens/ScreensTestSupport.h"
#include "support/TestWorld.h"

namespace tf::test {

struct MenuFixture {
  // Loads the menu over a store holding `prefs` (a fresh store when empty) and runs no frame.
  explicit MenuFixture(const std::map<std::string, int>& prefs = {}) {
    for (auto& [k, v] : prefs) t.world.prefs().set_int(k, v);
    t.load("menu");
  }
  World& world() { return t.world; }
  Image& image(const std::string& name) { return *t.obj(name).get<Image>(); }
  template <class C>
  C& comp(const std::string& name) {
    return *t.obj(name).get<C>();
  }
  int sounds(const std::string& needle) { return world().events().count("sound", needle); }
  int loads(const std::string& scene) { return world().events().count("scene", scene); }

  TestWorld t;
};

}  // namespace tf::test
