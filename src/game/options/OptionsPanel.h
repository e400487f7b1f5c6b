// The panel that holds the menu's options while they are out: shown from the frame after the
// settings button starts opening its option bars until the frame after they are closed again.
// While shown, the image on the panel's own object (a backdrop over the whole screen that takes
// presses) swallows every press that misses the icons drawn above it, so nothing under an open
// panel reacts (the panel takes those presses itself and does nothing with them, so they reach
// no ancestor either); the panel's children (its frame, title and buttons) show with it. Hidden,
// the backdrop image is disabled and the children inactive.
#pragma once

#include "engine/content/Registry.h"
#include "engine/core/Component.h"
#include "game/options/Settings.h"

namespace tf {

class OptionsPanel : public Component {
 public:
  static constexpr const char* kTypeName = "OptionsPanel";
  static void reflect(TypeBuilder<OptionsPanel>& b);

  Ref<Settings> Gear;  // the settings button whose option bars the panel holds

  void start() override;
  void update() override;
  bool takes_presses() const override { return true; }
  void on_press() override {}

 private:
  void show(bool on);
};

}  // namespace tf
