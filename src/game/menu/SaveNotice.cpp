/*
 * Shows a pending save notice for a limited time: start takes the text and sets the countdown, and
 * update runs it down.
 */
#include "game/menu/SaveNotice.h"

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/platform/PrefStore.h"
#include "engine/ui/Ui.h"

namespace tf {

void SaveNotice::reflect(TypeBuilder<SaveNotice>& b) {
  b.field("Shown", &SaveNotice::Shown, "seconds the notice stays")
      .state("Left", &SaveNotice::Left, "seconds until the notice goes");
}

void SaveNotice::start() {
  std::string notice = world().prefs().take_notice();
  if (notice.empty()) {
    object().set_active(false);
    return;
  }
  object().get<Text>()->text = std::move(notice);
  Left = Shown;
}

void SaveNotice::update() {
  // Left may pass below 0 within a long frame, hence the test for 0 or less.
  Left -= static_cast<float>(world().delta_time());
  if (Left <= 0) object().set_active(false);
}

}  // namespace tf
