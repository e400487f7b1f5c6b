/*
 * Handles UI button calls on ads: one lowers the live counter that adsManager::update polls, the
 * other shows an interstitial directly.
 */
#include "game/ads/ButtonAd.h"

#include "engine/core/World.h"
#include "engine/platform/PrefStore.h"
#include "engine/platform/Services.h"

namespace tf {

void ButtonAd::reflect(TypeBuilder<ButtonAd>& b) {
  b.field("ads", &ButtonAd::ads, "the scene's advertising schedule")
      .op("DecreaseAppearTime", &ButtonAd::DecreaseAppearTime)
      .op("PAUSE_AD", &ButtonAd::PAUSE_AD);
}

void ButtonAd::DecreaseAppearTime(int) {
  ads->showIntersititalAdTime -= 1;
  // With the key gone, the next adsManager::awake starts from RegularAdTime.
  world().prefs().delete_key("showIntersititalAdTime");
}

void ButtonAd::PAUSE_AD() { world().ads().show_interstitial(); }

}  // namespace tf
