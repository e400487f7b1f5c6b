// Designer-bound advertising handlers for UI buttons of a scene.
#pragma once

#include "engine/content/Registry.h"
#include "engine/core/Component.h"
#include "game/ads/adsManager.h"

namespace tf {

class ButtonAd : public Component {
 public:
  static constexpr const char* kTypeName = "ButtonAd";
  static void reflect(TypeBuilder<ButtonAd>& b);

  Ref<adsManager> ads;  // the scene's advertising schedule

  // Lowers the interstitial counter of `ads` by 1 and deletes the stored
  // "showIntersititalAdTime". The argument has no effect.
  void DecreaseAppearTime(int);
  // Shows the interstitial (if one has loaded); the counters are left alone.
  void PAUSE_AD();
};

}  // namespace tf
