// The UI's part in press dispatch: a press over an image or text that takes raycasts goes to
// the UI (ui_press_target) and counts as over UI, before any ray into the scene. A system of
// its World, created when the first RectTransform is attached.
#pragma once

#include "engine/core/PressPicker.h"

namespace tf {

class World;

class UiPresses : public PressPicker {
 public:
  explicit UiPresses(World& world) : world_(world) {}
  Object* pick(Vec2 screen) override;
  int press_rank() const override { return 0; }
  bool over_ui() const override { return true; }

 private:
  World& world_;
};

}  // namespace tf
