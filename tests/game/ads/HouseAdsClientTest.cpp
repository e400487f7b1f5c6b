// The house-ad client through the frame loop, on the schedule's fixture scene (a falling crate,
// a Shooting, a restart button): shows only what has loaded, holds the world while a
// full-screen ad is up, and its banner takes the presses that land on it.
#include <gtest/gtest.h>

#include <string>
#include <tuple>

#include "engine/platform/PrefStore.h"
#include "game/ads/adsManager.h"
#include "support/AdsSupport.h"
#include "support/TestWorld.h"

namespace tf::test {
namespace {

using Screen = LocalAdsClient::Screen;

struct ClientWorld : TestWorld {
  explicit ClientWorld(AdsConfig c = {}) {
    c.load_delay = 1;
    c.close_delay = 2;
    c.reward_seconds = 3;
    config = c;
    house_ads(world).set_config(c);
    EXPECT_EQ(world.load_scene_file("scenes/ads/schedule.json"), "");
    world.run_steps(1);
  }
  LocalAdsClient& client() { return house_ads(world); }
  int ads(const std::string& detail) { return world.events().count("ad", detail); }
  // Real time passes for the client; the fixture's own schedule stays far from its loads.
  void wait_real(double seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 10 + 0.5); ++i) world.frame(0.1);
  }
  AdsConfig config;
};

TEST(HouseAdsClient, ShowsOnlyWhatHasLoaded) {
  struct Case {
    const char* name;
    double wait;  // real seconds after the loads before the shows
    bool fail;
    bool shown;
  };
  const Case cases[] = {
      {"no load asked for", -1, false, false},
      {"still loading", 0.5, false, false},
      {"load failed", 1.5, true, false},
      {"loaded", 1.5, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AdsConfig cfg;
    cfg.fail_loads = c.fail;
    ClientWorld t(cfg);
    if (c.wait >= 0) {
      t.client().load_interstitial();
      t.client().load_rewarded();
      t.wait_real(c.wait);
    }
    t.client().show_interstitial();
    EXPECT_EQ(t.world.on_hold(), c.shown);
    EXPECT_EQ(t.client().screen(), c.shown ? Screen::Interstitial : Screen::None);
    if (c.shown) {
      ASSERT_TRUE(close_full_screen_ad(t.world));
    }
    t.client().show_rewarded();
    EXPECT_EQ(t.client().screen(), c.shown ? Screen::Rewarded : Screen::None);
    if (c.shown) {
      ASSERT_TRUE(close_full_screen_ad(t.world));
    }
    // A shown ad is used up: showing again needs another load.
    t.client().show_interstitial();
    t.client().show_rewarded();
    EXPECT_FALSE(t.world.on_hold());
    EXPECT_EQ(t.ads("not loaded: nothing shown"), c.shown ? 2 : 4);
  }
}

TEST(HouseAdsClient, ALoadReplacesTheAdHeldBefore) {
  ClientWorld t;
  t.client().load_interstitial();
  t.wait_real(1.5);
  ASSERT_TRUE(t.client().interstitial_ready());
  // The new one is not ready yet, and the old one is gone.
  t.client().load_interstitial();
  t.client().show_interstitial();
  EXPECT_FALSE(t.world.on_hold());
  t.wait_real(1.5);
  EXPECT_TRUE(t.client().interstitial_ready());
  // A new load that fails leaves nothing to show.
  AdsConfig failing = t.config;
  failing.fail_loads = true;
  t.client().set_config(failing);
  t.client().load_interstitial();
  t.wait_real(1.5);
  t.client().show_interstitial();
  EXPECT_FALSE(t.world.on_hold());
  EXPECT_EQ(t.ads("interstitial failed to load"), 1);
}

TEST(HouseAdsClient, FullScreenAdSuspendsTheWorldUntilClosed) {
  ClientWorld t;
  t.world.prefs().set_int("showIntersititalAdTime", 2);
  t.client().load_interstitial();
  t.wait_real(1.5);
  Object& crate = t.obj("Crate");
  const uint64_t frames = t.world.frame_count(), steps = t.world.physics_step_count();
  const double time = t.world.game_time();
  const float y = crate.position().y;
  const int32_t counter = t.world.find_component<adsManager>()->showIntersititalAdTime;

  t.client().show_interstitial();
  ASSERT_TRUE(t.world.on_hold());
  Object& close = *t.client().close_button();
  // A second of real time with a press on the game's restart button and an early press on the
  // close button: the game sees neither, and nothing of it moves.
  press_ui(t.world, t.obj("Restart"));
  t.wait_real(1);
  press_ui(t.world, close);
  t.wait_real(0.5);
  EXPECT_TRUE(t.world.on_hold());
  EXPECT_EQ(t.world.frame_count(), frames);
  EXPECT_EQ(t.world.physics_step_count(), steps);
  EXPECT_EQ(t.world.game_time(), time);
  EXPECT_EQ(crate.position().y, y);
  EXPECT_EQ(t.world.find_component<adsManager>()->showIntersititalAdTime, counter);
  EXPECT_EQ(t.ads("interstitial closed"), 0);

  // Once the close delay is over the close button works, and the world goes on.
  t.wait_real(0.5);
  ASSERT_TRUE(t.client().close_active());
  press_ui(t.world, close);
  t.world.frame(0.02);
  EXPECT_FALSE(t.world.on_hold());
  EXPECT_EQ(t.ads("interstitial closed"), 1);
  EXPECT_FALSE(close.parent()->active_self());
  t.world.run_steps(5);
  EXPECT_EQ(t.world.frame_count(), frames + 5);
  EXPECT_LT(crate.position().y, y);
}

TEST(HouseAdsClient, RewardedScreenCountsDownBeforeItCanBeClosed) {
  ClientWorld t;
  t.client().load_rewarded();
  t.wait_real(1.5);
  t.client().show_rewarded();
  ASSERT_EQ(t.client().screen(), Screen::Rewarded);
  t.wait_real(2.9);
  EXPECT_FALSE(t.client().close_active());
  EXPECT_EQ(t.ads("rewarded finished"), 0);
  press_ui(t.world, *t.client().close_button());
  t.world.frame(0.05);
  EXPECT_TRUE(t.world.on_hold());
  t.wait_real(0.2);
  EXPECT_EQ(t.ads("rewarded finished"), 1);
  EXPECT_TRUE(close_full_screen_ad(t.world));
}

TEST(HouseAdsClient, BannerOfStandardProportionsAtTheRequestedEdge) {
  struct Case {
    BannerPlacement placement;
    bool top;
  };
  for (const Case c : {Case{BannerPlacement::Menu, true}, Case{BannerPlacement::Gameplay, false}}) {
    SCOPED_TRACE(c.top ? "menu" : "gameplay");
    ClientWorld t;
    t.client().request_banner(c.placement);
    t.wait_real(0.5);
    EXPECT_FALSE(t.client().banner_shown());
    t.wait_real(1);
    ASSERT_TRUE(t.client().banner_shown());
    Object& banner = *t.world.find("Banner");
    // As wide as a phone's screen; on a tablet the reference width (1080 units of a canvas
    // that fits 1080 x 1920 on the screen: 1152 px at 1536 x 2048), centred.
    for (auto [w, h, bw] : {std::tuple{540.0f, 960.0f, 540.0f}, std::tuple{720.0f, 1600.0f, 720.0f},
                            std::tuple{1536.0f, 2048.0f, 1152.0f}}) {
      t.world.input().set_screen_size(w, h);
      t.world.frame(0);
      RectTransform::Rect r = banner.get<RectTransform>()->screen_rect(w, h);
      EXPECT_NEAR(r.w, bw, 0.5f) << w << "x" << h;
      EXPECT_NEAR(r.x, (w - r.w) / 2, 0.01f);
      EXPECT_FLOAT_EQ(r.w / r.h, 320.0f / 50.0f);
      EXPECT_NEAR(r.y, c.top ? h - r.h : 0, 0.01f);
    }
    EXPECT_FALSE(t.world.on_hold());  // a banner never holds the game
  }
}

TEST(HouseAdsClient, APressOnTheBannerThrowsNoBallAndClosesIt) {
  ClientWorld t;
  t.client().request_banner(BannerPlacement::Gameplay);
  t.wait_real(1.5);
  ASSERT_TRUE(t.client().banner_shown());
  Object& banner = *t.world.find("Banner");
  press_ui(t.world, banner);
  t.world.run_steps(1);
  EXPECT_TRUE(t.world.input().pointer_over_ui());
  EXPECT_TRUE(t.world.find_all_with_tag("InsProjectile").empty());
  EXPECT_FALSE(t.client().banner_shown());
  EXPECT_EQ(t.ads("banner closed"), 1);
  // The same point with the banner gone is the playing field: a ball.
  press_ui(t.world, banner);
  t.world.run_steps(1);
  EXPECT_EQ(t.world.find_all_with_tag("InsProjectile").size(), 1u);
}

TEST(HouseAdsClient, OverlaySurvivesSceneLoads) {
  ClientWorld t;
  t.client().request_banner(BannerPlacement::Gameplay);
  t.wait_real(1.5);
  ASSERT_EQ(t.world.load_scene_file("scenes/ads/schedule.json"), "");
  t.world.run_steps(1);
  ASSERT_NE(t.world.find("Banner"), nullptr);
  EXPECT_TRUE(t.world.find("Banner")->active_in_hierarchy());
  EXPECT_EQ(t.world.find_components<adsManager>().size(), 1u);
}

}  // namespace
}  // namespace tf::test
