// The menu's word about the saved game: at start-up it takes the preference store's notice
// (Prefs::take_notice: a damaged save and what it kept, a save that cannot be read, another
// copy of the game holding it) and shows it in its object's Text for `Shown` seconds of game
// time, then deactivates its object. Without a notice it deactivates its object at once. The
// store hands a notice out once, so it shows on the first menu visit after it arose.
#pragma once

#include "engine/content/Registry.h"
#include "engine/core/Component.h"

namespace tf {

class SaveNotice : public Component {
 public:
  static constexpr const char* kTypeName = "SaveNotice";
  static void reflect(TypeBuilder<SaveNotice>& b);

  float Shown = 5;  // seconds the notice stays

  void start() override;
  void update() override;

 private:
  float Left = 0;  // seconds until the notice goes
};

}  // namespace tf
