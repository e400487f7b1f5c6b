// The house-ad client through the frame loop, on the schedule's fixture scene (a falling crate,
// a Shooting, a restart button): shows only what has loaded, holds the world while a
// full-screen ad is up, and its banner takes the presses that land on it.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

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

// The object of the overlay at `path` ("Rewarded/Status").
Object& overlay_child(World& w, const std::string& path) {
  Object* o = house_ads(w).child(path.c_str());
  if (!o) throw std::runtime_error("no overlay object " + path);
  return *o;
}
std::string overlay_text(World& w, const std::string& path) {
  return overlay_child(w, path).get<Text>()->text;
}

TEST(HouseAdsClient, RewardedScreenClosesFromItsFirstSecondAndGrantsNothing) {
  ClientWorld t;  // a countdown of 3 s
  t.client().load_rewarded();
  t.wait_real(1.5);
  const int writes = t.world.events().count("prefs");
  t.client().show_rewarded();
  ASSERT_EQ(t.client().screen(), Screen::Rewarded);
  // Closable at once; it says how long it lasts and promises nothing.
  EXPECT_TRUE(t.client().close_active());
  EXPECT_EQ(overlay_text(t.world, "Rewarded/Close/Label"), "X");
  EXPECT_EQ(overlay_text(t.world, "Rewarded/Status"), "Ad ends in 3 s");
  t.wait_real(0.5);
  press_ui(t.world, *t.client().close_button());
  t.world.frame(0.05);
  EXPECT_FALSE(t.world.on_hold());
  EXPECT_EQ(t.ads("rewarded closed"), 1);
  EXPECT_EQ(t.ads("rewarded finished"), 0);
  EXPECT_EQ(t.world.events().count("prefs"), writes) << "a rewarded ad grants nothing";
  // Watched to its end: finished, still nothing granted, closed the same way.
  t.client().load_rewarded();
  t.wait_real(1.5);
  t.client().show_rewarded();
  t.wait_real(3.1);
  EXPECT_EQ(t.ads("rewarded finished (nothing is granted)"), 1);
  EXPECT_EQ(overlay_text(t.world, "Rewarded/Status"), "Thanks for watching");
  EXPECT_TRUE(close_full_screen_ad(t.world));
  EXPECT_EQ(t.world.events().count("prefs"), writes);
}

TEST(HouseAdsClient, TheFrequencyCapCountsPlayAndTurnsEarlyShowsAway) {
  struct Show {
    double play;  // seconds of play before the show (a load of 1 s included)
    bool shown;
  };
  struct Case {
    const char* what;
    double grace, interval;
    std::vector<Show> shows;  // interstitials, each up 30 s when shown
    const char* reason;       // of the shows turned away
  };
  const Case cases[] = {
      {"no cap", 0, 0, {{1.5, true}, {1.5, true}}, ""},
      {"none in the first 180 s of play",
       180,
       0,
       {{1.5, false}, {176.5, false}, {3, true}, {1.5, true}},
       "interstitial capped: nothing shown (none in the first 180 s of play)"},
      // Measured from the close; the 30 s on the ad screen are not play.
      {"one every 120 s of play",
       0,
       120,
       {{1.5, true}, {100, false}, {21, true}, {119, false}},
       "interstitial capped: nothing shown (at most one every 120 s of play)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AdsConfig cfg;
    cfg.session_grace = c.grace;
    cfg.full_screen_interval = c.interval;
    ClientWorld t(cfg);
    int turned_away = 0;
    for (std::size_t i = 0; i < c.shows.size(); ++i) {
      SCOPED_TRACE(i);
      if (!t.client().interstitial_ready()) t.client().load_interstitial();
      t.wait_real(c.shows[i].play);
      ASSERT_TRUE(t.client().interstitial_ready());
      t.client().show_interstitial();
      EXPECT_EQ(t.world.on_hold(), c.shows[i].shown);
      if (c.shows[i].shown) {
        t.wait_real(30);
        ASSERT_TRUE(close_full_screen_ad(t.world));
      } else {
        ++turned_away;
        EXPECT_TRUE(t.client().interstitial_ready()) << "a capped ad stays ready";
      }
    }
    EXPECT_EQ(t.ads("show_interstitial"), static_cast<int>(c.shows.size()));
    EXPECT_EQ(t.ads("capped"), turned_away);
    if (turned_away) {
      EXPECT_EQ(t.ads(c.reason), turned_away);
    }
  }
  // Rewarded ads come under the same cap, and a rewarded ad's close starts the interval too.
  AdsConfig cfg;
  cfg.full_screen_interval = 120;
  ClientWorld t(cfg);
  t.client().load_rewarded();
  t.client().load_interstitial();
  t.wait_real(1.5);
  t.client().show_rewarded();
  ASSERT_TRUE(close_full_screen_ad(t.world));
  t.wait_real(60);
  t.client().show_interstitial();
  EXPECT_FALSE(t.world.on_hold());
  t.client().load_rewarded();
  t.wait_real(1.5);
  t.client().show_rewarded();
  EXPECT_FALSE(t.world.on_hold());
  EXPECT_EQ(t.ads("rewarded capped: nothing shown (at most one every 120 s of play)"), 1);
}

HouseAd promotion(const char* file, const char* goes_to = "") {
  HouseAd ad;
  ad.file = file;
  ad.title = file;
  ad.action = "Go";
  ad.banner = ad.interstitial = ad.rewarded = true;
  ad.goes_to = goes_to;
  return ad;
}

TEST(HouseAdsClient, TheCallToActionTakesThePlayerWhereItPromisesOrClosesTheAd) {
  struct Case {
    const char* format;
    bool goes;
  };
  const Case cases[] = {{"banner", true},        {"banner", false},  {"interstitial", true},
                        {"interstitial", false}, {"rewarded", true}, {"rewarded", false}};
  for (const Case& c : cases) {
    const std::string f = c.format;
    SCOPED_TRACE(f + (c.goes ? " with a scene" : " without"));
    ClientWorld t;
    t.client().set_house_ads({promotion("ads/p.json", c.goes ? "second" : "")});
    const std::string screen = f == "banner"         ? "Banner"
                               : f == "interstitial" ? "Interstitial"
                                                     : "Rewarded";
    if (f == "banner") {
      t.client().request_banner(BannerPlacement::Gameplay);
      t.wait_real(1.5);
      ASSERT_TRUE(t.client().banner_shown());
    } else {
      if (f == "interstitial")
        t.client().load_interstitial();
      else
        t.client().load_rewarded();
      t.wait_real(1.5);
      if (f == "interstitial")
        t.client().show_interstitial();
      else
        t.client().show_rewarded();
      ASSERT_TRUE(t.world.on_hold());
    }
    EXPECT_EQ(overlay_text(t.world, screen + "/Action/Label"), "Go");
    t.world.set_time_scale(0);  // as under a pause table
    // At once, before an interstitial's close button works.
    press_ui(t.world, overlay_child(t.world, screen + "/Action"));
    t.world.frame(0.02);
    EXPECT_FALSE(t.world.on_hold());
    EXPECT_FALSE(overlay_child(t.world, screen).active_self());
    EXPECT_EQ(t.ads(f + " closed"), 1);
    EXPECT_EQ(t.ads(f + " action: " + (c.goes ? "goes to second" : "closes it")), 1);
    t.world.frame(0.02);
    EXPECT_EQ(t.world.scene_name(), c.goes ? "second" : "scenes/ads/schedule.json");
    EXPECT_EQ(t.world.time_scale(), c.goes ? 1.0 : 0.0);
    EXPECT_TRUE(t.world.find_all_with_tag("InsProjectile").empty()) << "the press reached the game";
  }
}

TEST(HouseAdsClient, PromotionsAreChosenFromTheSavedState) {
  HouseAd open2 = promotion("ads/open2.json"), always = promotion("ads/always.json");
  open2.when = {{"AssembleL", 2, 2}};
  HouseAd unfinished = promotion("ads/unfinished.json");
  unfinished.when = {{"AssembleL", 1, INT32_MAX}, {"Level8Stars", INT32_MIN, 0}};
  struct Case {
    const char* what;
    std::vector<std::pair<const char*, int>> prefs;
    std::vector<HouseAd> ads;
    std::vector<const char*> shown;  // by successive banners
  };
  const Case cases[] = {
      {"in range: in turn with the others",
       {{"AssembleL", 2}},
       {open2, always},
       {"ads/open2.json", "ads/always.json", "ads/open2.json"}},
      {"above the range",
       {{"AssembleL", 3}},
       {open2, always},
       {"ads/always.json", "ads/always.json"}},
      {"a missing key reads 0", {}, {open2, always}, {"ads/always.json"}},
      {"every range must hold",
       {{"AssembleL", 4}, {"Level8Stars", 3}},
       {unfinished, always},
       {"ads/always.json", "ads/always.json"}},
      {"every range holds", {{"AssembleL", 4}}, {unfinished}, {"ads/unfinished.json"}},
      {"none applies: the built-in one, which promises nothing",
       {{"AssembleL", 5}},
       {open2},
       {"(built in)"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ClientWorld t;
    for (const auto& [k, v] : c.prefs) t.world.prefs().set_int(k, v);
    t.client().set_house_ads(c.ads);
    std::vector<std::string> shown, expect(c.shown.begin(), c.shown.end());
    for (std::size_t i = 0; i < expect.size(); ++i) {
      t.client().request_banner(BannerPlacement::Menu);
      t.wait_real(1.5);
      t.client().press("banner");
    }
    const std::string prefix = "banner shown at the top: ";
    for (const auto& e : t.world.events().all())
      if (e.kind == "ad" && e.detail.rfind(prefix, 0) == 0)
        shown.push_back(e.detail.substr(prefix.size()));
    EXPECT_EQ(shown, expect);
  }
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
