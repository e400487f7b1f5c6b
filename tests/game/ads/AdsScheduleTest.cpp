// The advertising schedule through the frame loop on a small scene: an adsManager with its
// ButtonAd, a Shooting that refers to it, a restart button bound to DecreaseAppearTime and an
// end screen ("EndFon") that the test switches on. The world's own house-ad client answers
// (loads take 1 s of real time).
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/platform/PrefStore.h"
#include "game/actions/Shooting.h"
#include "game/ads/ButtonAd.h"
#include "game/ads/adsManager.h"
#include "game/screens/ScreensTestSupport.h"
#include "support/AdsSupport.h"
#include "support/TestWorld.h"

namespace tf::test {
namespace {

std::string fixture_text() {
  std::ifstream in(std::string(TF_TEST_CONTENT_DIR) + "/scenes/ads/schedule.json");
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// The fixture scene with `RegularAdTime` set to `regular`, over a store holding `stored`.
struct AdsWorld : TestWorld {
  explicit AdsWorld(const std::vector<std::pair<std::string, int32_t>>& stored = {},
                    int regular = 3) {
    for (auto& [k, v] : stored) world.prefs().set_int(k, v);
    load_fixture(regular);
  }
  // Replaces the scene as a scene load does: the old objects go first.
  void load_fixture(int regular = 3) {
    for (Object* o : world.roots())
      if (!o->survives_loads()) world.destroy(*o);
    world.frame(0);
    std::string text = fixture_text();
    const std::string key = "\"RegularAdTime\": 3";
    text.replace(text.find(key), key.size(), "\"RegularAdTime\": " + std::to_string(regular));
    load_text(text, "scenes/ads/schedule.json");
  }
  adsManager& am() { return *world.find_component<adsManager>(); }
  Shooting& shooting() { return *world.find_component<Shooting>(); }
  int ads(const std::string& detail) { return world.events().count("ad", detail); }
  Prefs& prefs() { return world.prefs(); }
};

constexpr int kStepsPer5s = 250;  // 5 s of game time in fixed steps of 0.02 s

TEST(AdsSchedule, FirstLaunchStartsFromTheDefaultsAndRequestsEverythingFiveSecondsIn) {
  AdsWorld t;
  EXPECT_EQ(t.am().rewardADtime, 5);
  EXPECT_EQ(t.am().showIntersititalAdTime, 3);

  t.world.run_steps(kStepsPer5s - 1);
  EXPECT_EQ(t.world.events().count("ad"), 0);
  t.world.run_steps(1);
  // Banner (gameplay placement), interstitial, rewarded: the routines in the order begun.
  std::vector<std::string> calls;
  for (const Event& e : t.world.events().all())
    if (e.kind == "ad" && e.detail.find("loading") == std::string::npos) calls.push_back(e.detail);
  EXPECT_EQ(calls, (std::vector<std::string>{"request_banner gameplay", "load_interstitial",
                                             "load_rewarded"}));
  // Nothing ran down, so nothing is shown, and no key is written in a run that has not ended.
  t.world.run_steps(200);
  EXPECT_EQ(t.ads("show_"), 0);
  EXPECT_FALSE(t.prefs().has_key("rewardADtime"));
  EXPECT_FALSE(t.prefs().has_key("showIntersititalAdTime"));
  EXPECT_TRUE(t.errors.empty()) << t.errors.front();
}

TEST(AdsSchedule, WaitsCountScaledTime) {
  AdsWorld t;
  t.world.set_time_scale(0);
  t.world.run_frames(600, 0.02);  // 12 s of real time, none of game time
  EXPECT_EQ(t.world.events().count("ad"), 0);
  t.world.set_time_scale(1);
  t.world.run_steps(kStepsPer5s);
  EXPECT_EQ(t.ads("request_banner"), 1);
}

TEST(AdsSchedule, EndScreenAdvancesAndStoresTheCountersOncePerScene) {
  AdsWorld t({{"rewardADtime", 3}, {"showIntersititalAdTime", 2}});
  t.world.run_steps(10);
  t.obj("EndFon").set_active(true);
  t.world.run_steps(1);
  EXPECT_FALSE(t.shooting().canShot);
  EXPECT_EQ(t.am().rewardADtime, 2);
  EXPECT_EQ(t.prefs().get_int("rewardADtime"), 2);
  EXPECT_EQ(t.prefs().get_int("showIntersititalAdTime"), 2);  // stored as it stands

  // Many more frames with the end screen up: no second count and no second write, even of a
  // counter that changed since.
  t.prefs().set_int("rewardADtime", 42);
  t.am().showIntersititalAdTime = 1;
  t.world.run_steps(300);
  EXPECT_EQ(t.am().rewardADtime, 2);
  EXPECT_EQ(t.prefs().get_int("rewardADtime"), 42);
  EXPECT_EQ(t.prefs().get_int("showIntersititalAdTime"), 2);

  // The next scene counts again, from what is stored.
  t.load_fixture();
  t.world.run_steps(1);
  t.obj("EndFon").set_active(true);
  t.world.run_steps(1);
  EXPECT_EQ(t.prefs().get_int("rewardADtime"), 41);
}

TEST(AdsSchedule, StoredCounterRunDownShowsInTheFirstFrameAndResetsWithoutStoring) {
  struct Case {
    const char* key;
    int32_t stored;
    const char* show;
    const char* nothing;
  };
  const Case cases[] = {
      {"rewardADtime", 0, "show_rewarded", "rewarded not loaded"},
      {"rewardADtime", -4, "show_rewarded", "rewarded not loaded"},
      {"showIntersititalAdTime", 0, "show_interstitial", "interstitial not loaded"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " = " + std::to_string(c.stored));
    AdsWorld t({{c.key, c.stored}});
    t.world.run_steps(1);
    // Before the scene's own loads: the show finds nothing, and the counter resets either way.
    EXPECT_EQ(t.ads(c.show), 1);
    EXPECT_EQ(t.ads(c.nothing), 1);
    EXPECT_FALSE(t.world.on_hold());
    EXPECT_EQ(t.am().rewardADtime, 5);
    EXPECT_EQ(t.am().showIntersititalAdTime, 3);
    EXPECT_EQ(t.prefs().get_int(c.key), c.stored);
    t.world.run_steps(20);
    EXPECT_EQ(t.ads(c.show), 1);
  }
}

TEST(AdsSchedule, AnAdLoadedInAnEarlierSceneShowsInTheNextScenesFirstFrame) {
  AdsWorld t;
  t.world.run_steps(kStepsPer5s + 60);  // the first scene's loads have completed
  ASSERT_TRUE(house_ads(t.world).rewarded_ready());
  t.prefs().set_int("rewardADtime", 0);
  t.load_fixture();
  t.world.run_steps(1);
  EXPECT_TRUE(t.world.on_hold());
  EXPECT_EQ(house_ads(t.world).screen(), LocalAdsClient::Screen::Rewarded);
  EXPECT_EQ(t.am().rewardADtime, 5);
}

TEST(AdsSchedule, RegularAdTimeZeroShowsEachInterstitialAsSoonAsItHasLoaded) {
  AdsWorld t({}, 0);
  t.world.run_steps(10);
  EXPECT_EQ(t.ads("show_interstitial"), 10);  // the step runs in every frame
  EXPECT_EQ(t.am().showIntersititalAdTime, 0);
  while (!house_ads(t.world).interstitial_ready() && t.world.frame_count() < 600)
    t.world.run_steps(1);
  ASSERT_TRUE(house_ads(t.world).interstitial_ready());
  t.world.run_steps(1);
  EXPECT_TRUE(t.world.on_hold());
  EXPECT_EQ(t.ads("interstitial shown"), 1);
}

TEST(AdsSchedule, AfterAShowTheNextOfThatKindLoadsFiveSecondsLater) {
  AdsWorld t({}, 1);
  t.world.run_steps(kStepsPer5s + 60);
  ASSERT_TRUE(house_ads(t.world).interstitial_ready());
  tap(t, "Restart");  // counter 1 -> 0: shown in this frame
  ASSERT_TRUE(t.world.on_hold());
  ASSERT_TRUE(close_full_screen_ad(t.world));
  EXPECT_EQ(t.am().showIntersititalAdTime, 1);
  EXPECT_EQ(t.ads("load_interstitial"), 1);
  t.world.run_steps(kStepsPer5s - 1);
  EXPECT_EQ(t.ads("load_interstitial"), 1);
  t.world.run_steps(1);
  EXPECT_EQ(t.ads("load_interstitial"), 2);
}

TEST(ButtonAd, DecreaseAppearTimeLowersTheCounterAndDeletesTheStoredKey) {
  AdsWorld t({{"showIntersititalAdTime", 4}});
  t.world.run_steps(1);
  tap(t, "Restart");  // the button's argument (7) has no effect
  EXPECT_EQ(t.am().showIntersititalAdTime, 3);
  EXPECT_FALSE(t.prefs().has_key("showIntersititalAdTime"));
  EXPECT_EQ(t.ads("show_interstitial"), 0);

  // A scene change in between: the new schedule starts again from RegularAdTime.
  t.load_fixture(6);
  EXPECT_EQ(t.am().showIntersititalAdTime, 6);

  // The end of a run after the press stores the lowered counter for the next scene.
  t.world.run_steps(1);
  tap(t, "Restart");
  t.obj("EndFon").set_active(true);
  t.world.run_steps(1);
  EXPECT_EQ(t.prefs().get_int("showIntersititalAdTime"), 5);
  t.load_fixture(6);
  EXPECT_EQ(t.am().showIntersititalAdTime, 5);
  EXPECT_TRUE(t.errors.empty()) << t.errors.front();
}

TEST(ButtonAd, PauseAdShowsALoadedInterstitialAndLeavesTheCountersAlone) {
  AdsWorld t({{"rewardADtime", 2}, {"showIntersititalAdTime", 2}});
  t.world.run_steps(1);
  ButtonAd& b = *t.world.find_component<ButtonAd>();
  b.PAUSE_AD();  // nothing loaded yet: nothing shown
  EXPECT_EQ(t.ads("interstitial not loaded"), 1);
  EXPECT_FALSE(t.world.on_hold());

  t.world.run_steps(kStepsPer5s + 60);
  b.PAUSE_AD();
  EXPECT_TRUE(t.world.on_hold());
  EXPECT_EQ(t.am().rewardADtime, 2);
  EXPECT_EQ(t.am().showIntersititalAdTime, 2);
  ASSERT_TRUE(close_full_screen_ad(t.world));
  // The scheduled interstitial still comes when its counter runs out (once one has loaded).
  t.am().restInterAd();
  t.world.run_frames(15, 0.1);
  tap(t, "Restart");
  tap(t, "Restart");
  EXPECT_EQ(t.am().showIntersititalAdTime, 3);  // reset to RegularAdTime
  EXPECT_EQ(t.ads("interstitial shown"), 2);
}

TEST(Shooting, WithoutAnEndScreenNothingIsCounted) {
  AdsWorld t({{"rewardADtime", 3}});
  t.world.destroy(t.obj("EndFon"));
  t.world.run_steps(400);
  EXPECT_EQ(t.am().rewardADtime, 3);
  EXPECT_EQ(t.prefs().get_int("rewardADtime"), 3);
  EXPECT_FALSE(t.prefs().has_key("showIntersititalAdTime"));
  EXPECT_TRUE(t.shooting().canShot);
}

}  // namespace
}  // namespace tf::test
