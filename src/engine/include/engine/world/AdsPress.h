// A press target of the house-ad overlay: hands presses on its UI element to the world's
// LocalAdsClient. `action` is "banner" (a press on the banner), "close" (the close button of
// a full-screen ad), "banner_action" or "screen_action" (the call-to-action button of the
// banner or of the full-screen ad). It always takes the presses that land on it, so none reaches
// the game.
#pragma once

#include <string>

#include "engine/content/Registry.h"
#include "engine/core/Component.h"

namespace tf {

class AdsPress : public Component {
 public:
  static constexpr const char* kTypeName = "AdsPress";
  static void reflect(TypeBuilder<AdsPress>& b);

  std::string action;

  void on_press() override;
  bool takes_presses() const override { return true; }
};

}  // namespace tf
