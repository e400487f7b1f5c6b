// The advertising schedule of a scene (the menu or a level): requests a banner five seconds
// after it is created, loads an interstitial and a rewarded video five seconds after it is
// created (and five seconds after each show), and shows them when their counters have run
// down. The counters live in the preference store between scenes: "rewardADtime" (default 5)
// and "showIntersititalAdTime" (default RegularAdTime). Waits count scaled game time.
#pragma once

#include <cstdint>

#include "engine/content/Registry.h"
#include "engine/core/Component.h"

namespace tf {

class adsManager : public Component {
 public:
  static constexpr const char* kTypeName = "adsManager";
  static void reflect(TypeBuilder<adsManager>& b);

  bool isMenu = false;                 // the menu's schedule: banners at the top edge, else bottom
  int32_t RegularAdTime = 0;           // interstitial counter's reset value and its missing default
  int32_t rewardADtime = 5;            // rewarded-video counter; lowered by the end-of-run count
  int32_t showIntersititalAdTime = 0;  // interstitial counter; lowered by ButtonAd

  // Begins the three loading routines, then reloads both counters from the store.
  void awake() override;
  // Shows (and resets) each kind whose counter has run down to 0 or below; the resets are not
  // stored.
  void update() override;

  void restInterAd();   // loads an interstitial now
  void restRewardAd();  // loads a rewarded video now

 private:
  void requestBanner();
  void requestInter();
  void requestReward();
};

}  // namespace tf
