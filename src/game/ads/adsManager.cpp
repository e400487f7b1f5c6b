/*
 * Drives a scene's banner, interstitial and rewarded video from two countdowns. awake schedules
 * the three delayed requests and copies the counters out of the store; update then polls those
 * members every frame while other code lowers them. A show is followed by a delayed load of the
 * next ad and a counter reset, so the cycle can repeat.
 */
#include "game/ads/adsManager.h"

#include "engine/core/World.h"
#include "engine/platform/PrefStore.h"
#include "engine/platform/Services.h"

namespace tf {

namespace {
constexpr double kRequestWait = 5;   // seconds of game time before each request or load
constexpr int32_t kRewardReset = 5;  // the rewarded counter's reset value and missing default
}  // namespace

void adsManager::reflect(TypeBuilder<adsManager>& b) {
  b.field("isMenu", &adsManager::isMenu,
          "the menu's schedule: banners at the top edge, else bottom")
      .field("RegularAdTime", &adsManager::RegularAdTime,
             "interstitial counter's reset value and its missing default")
      .state("rewardADtime", &adsManager::rewardADtime,
             "rewarded-video counter; lowered by the end-of-run count")
      .state("showIntersititalAdTime", &adsManager::showIntersititalAdTime,
             "interstitial counter; lowered by ButtonAd")
      .op("restInterAd", &adsManager::restInterAd)
      .op("restRewardAd", &adsManager::restRewardAd);
}

void adsManager::requestBanner() {
  start_routine("requestBanner", Routine().wait(kRequestWait).then([this] {
    // isMenu is read when the wait ends, not when the routine is started, so the value held at
    // that moment picks the placement.
    world().ads().request_banner(isMenu ? BannerPlacement::Menu : BannerPlacement::Gameplay);
  }));
}

void adsManager::requestInter() {
  start_routine("requestInter",
                Routine().wait(kRequestWait).then([this] { world().ads().load_interstitial(); }));
}

void adsManager::requestReward() {
  start_routine("requestReward",
                Routine().wait(kRequestWait).then([this] { world().ads().load_rewarded(); }));
}

void adsManager::awake() {
  requestBanner();
  requestInter();
  requestReward();
  Prefs& prefs = world().prefs();
  // The default applies only to a missing key. A stored 0 or negative number is kept, so the next
  // update asks for the show and resets the counter.
  rewardADtime = prefs.get_int("rewardADtime", kRewardReset);
  showIntersititalAdTime = prefs.get_int("showIntersititalAdTime", RegularAdTime);
}

void adsManager::update() {
  if (rewardADtime <= 0) {
    world().ads().show_rewarded();
    requestReward();
    // Resetting in the same frame as the show keeps the condition from holding again on the next
    // one.
    rewardADtime = kRewardReset;
  }
  if (showIntersititalAdTime <= 0) {
    world().ads().show_interstitial();
    requestInter();
    showIntersititalAdTime = RegularAdTime;
  }
}

void adsManager::restInterAd() { world().ads().load_interstitial(); }

void adsManager::restRewardAd() { world().ads().load_rewarded(); }

}  // namespace tf
