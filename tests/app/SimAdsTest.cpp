// The advertising cycle of the first level as the headless runner shows it: the schedule's
// calls as `ad` events, the counters in the dumps, and ads closed by pressing on them.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/AppRun.h"

namespace tf::test {
namespace {

using nlohmann::json;

// Flies Level1 without a throw until the reserve is gone, waits on the game-over prompt until
// the session's first 180 s of play are over (the frequency cap of content/ads_client.json),
// restarts, waits 3 s of real time, presses the interstitial's close button and lets the level
// reload.
constexpr const char* kScript = R"([
  {"steps": 9100}, {"dump": ["HUD/Ads"]},
  {"press_on": "HUD/TapReset"}, {"frames": 1}, {"dump": ["HUD/Ads"]},
  {"frames": 150, "dt": 0.02}, {"press_on": "HouseAds/Interstitial/Close"}, {"frames": 1},
  {"steps": 60}, {"dump": ["HUD/Ads", "HouseAds/Banner"]},
  {"press_on": "HouseAds/Banner"}, {"steps": 1}, {"dump": ["HouseAds/Banner"]}
])";

json counters(const json& dump) {
  for (const json& c : dump["objects"]["HUD/Ads"]["components"])
    if (c["type"] == "adsManager") return {c["rewardADtime"], c["showIntersititalAdTime"]};
  return nullptr;
}

std::vector<std::string> ad_events(const json& dump) {
  std::vector<std::string> out;
  for (const json& e : dump["events"])
    if (e["kind"] == "ad") out.push_back(e["detail"]);
  return out;
}

TEST(AppSimAds, ALevelsEndAndARestartRunTheWholeAdvertisingCycle) {
  AppRun r = run_app({"sim", "Level1", "--script-json", kScript});
  ASSERT_EQ(r.code, 0) << r.err;
  auto d = r.json_lines();
  ASSERT_EQ(d.size(), 5u);

  // The run's end lowered the rewarded counter once and stored both counters.
  EXPECT_EQ(counters(d[0]), json::parse("[4, 1]"));
  EXPECT_EQ(d[0]["prefs"]["rewardADtime"], 4);
  EXPECT_EQ(d[0]["prefs"]["showIntersititalAdTime"], 1);
  auto first = ad_events(d[0]);
  ASSERT_GE(first.size(), 3u);
  EXPECT_EQ(first[0], "request_banner gameplay");
  EXPECT_NE(std::find(first.begin(), first.end(), "banner shown at the bottom: ads/sound_on.json"),
            first.end());

  // The restart press ran the interstitial counter out: shown, the world held, the key gone.
  EXPECT_EQ(ad_events(d[1]), (std::vector<std::string>{
                                 "show_interstitial", "interstitial shown: ads/three_stars.json"}));
  EXPECT_EQ(d[1]["engine"]["ad_hold"], true);
  EXPECT_FALSE(d[1]["prefs"].contains("showIntersititalAdTime"));
  EXPECT_EQ(counters(d[1]), json::parse("[4, 1]"));

  // Closed by a press; the level reloaded and its schedule started from the store and from
  // RegularAdTime. The banner stays up across the load until a press closes it.
  EXPECT_EQ(d[2]["engine"]["ad_hold"], false);
  EXPECT_EQ(ad_events(d[2]), std::vector<std::string>{"interstitial closed"});
  EXPECT_EQ(counters(d[2]), json::parse("[4, 1]"));
  EXPECT_EQ(d[2]["objects"]["HouseAds/Banner"]["active"], true);
  EXPECT_EQ(ad_events(d[3]), std::vector<std::string>{"banner closed"});
  EXPECT_EQ(d[3]["objects"]["HouseAds/Banner"]["active"], false);
}

TEST(AppSimAds, FailingLoadsShowNothing) {
  AppRun r = run_app({"sim", "Level1", "--ad-fail", "--ad-load-delay", "0.2", "--script-json",
                      R"([{"steps": 9100}, {"press_on": "HUD/TapReset"}, {"frames": 1},
                          {"dump": ["HUD/Ads"]}])"});
  ASSERT_EQ(r.code, 0) << r.err;
  auto d = r.json_lines();
  ASSERT_EQ(d.size(), 2u);
  auto ev = ad_events(d[0]);
  EXPECT_NE(std::find(ev.begin(), ev.end(), "interstitial failed to load"), ev.end());
  EXPECT_NE(std::find(ev.begin(), ev.end(), "interstitial not loaded: nothing shown"), ev.end());
  EXPECT_EQ(d[0]["engine"]["ad_hold"], false);

  AppRun bad = run_app({"sim", "Level1", "--ad-load-delay", "soon"});
  EXPECT_EQ(bad.code, 2);
  EXPECT_NE(bad.err.find("--ad-load-delay"), std::string::npos) << bad.err;
}

TEST(AppSimAds, TheFrequencyCapTurnsEarlyRequestsAwayAndLogsEach) {
  // A restart 30 s into the session, and another right after the first interstitial closed:
  // the schedule asks both times, the cap turns both away, the level reloads at once.
  AppRun r = run_app({"sim", "Level1", "--script-json", R"([
    {"steps": 1500}, {"press_on": "HUD/TapReset"}, {"frames": 1}, {"dump": ["HUD/Ads"]},
    {"steps": 60}, {"dump": []},
    {"steps": 9100}, {"press_on": "HUD/TapReset"}, {"frames": 1},
    {"frames": 150, "dt": 0.02}, {"press_on": "HouseAds/Interstitial/Close"}, {"frames": 1},
    {"steps": 60}, {"steps": 1500}, {"press_on": "HUD/TapReset"}, {"frames": 1}, {"dump": []}
  ])"});
  ASSERT_EQ(r.code, 0) << r.err;
  auto d = r.json_lines();
  ASSERT_EQ(d.size(), 4u);
  auto first = ad_events(d[0]);
  ASSERT_GE(first.size(), 2u);
  EXPECT_EQ(std::vector<std::string>(first.end() - 2, first.end()),
            (std::vector<std::string>{
                "show_interstitial",
                "interstitial capped: nothing shown (none in the first 180 s of play)"}));
  EXPECT_NE(std::find(first.begin(), first.end(), "interstitial loaded"), first.end())
      << "turned away although it had loaded";
  EXPECT_EQ(d[0]["engine"]["ad_hold"], false);
  EXPECT_EQ(d[1]["engine"]["scene"], "Level1");
  EXPECT_GE(d[1]["events"].size(), 1u);
  auto later = ad_events(d[2]);
  EXPECT_NE(std::find(later.begin(), later.end(), "interstitial shown: ads/three_stars.json"),
            later.end());
  EXPECT_NE(std::find(later.begin(), later.end(),
                      "interstitial capped: nothing shown (at most one every 120 s of play)"),
            later.end());
  EXPECT_EQ(d[2]["engine"]["ad_hold"], false);
}

}  // namespace
}  // namespace tf::test
