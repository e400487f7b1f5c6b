// The house advertisements (the game's own promotions, content/ads/*.json) and the advertising
// client's configuration (content/ads_client.json): pure data, read and checked here.
//
// A house ad file:
//   {"title": "Level 2 is open", "text": "Fly on through the violet rooms.",
//    "action": "Play now", "background": [0.1, 0.2, 0.5, 1], "accent": [1, 0.8, 0.2, 1],
//    "formats": ["banner", "interstitial", "rewarded"],
//    "when": {"AssembleL": {"min": 2, "max": 2}}, "goes_to": "Level2"}
// "title" and "formats" are required; "text" defaults to "", "action" to "Play", the colours
// to a dark blue and an amber. "when" (default: always) holds what the player's saved state must
// be for the ad to be shown: per preference key, the least and the greatest stored value (a
// missing key reads 0; either bound may be left out), so a promotion never says what is not
// true. "goes_to" (default: none) is the scene of the content index that the call to action
// takes the player to; without it the action closes the ad. Every error reads
// "file: /json/pointer: what is wrong".
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace tf {

class Content;
class Prefs;

// One condition of a house ad on the saved state: min <= stored value of `key` <= max.
struct PrefRange {
  std::string key;
  int32_t min = INT32_MIN, max = INT32_MAX;
};

struct HouseAd {
  std::string file;    // content path, "ads/sound_on.json"
  std::string title;   // at most 40 characters (UTF-8 code points)
  std::string text;    // at most 120 characters
  std::string action;  // the call to action, at most 24 characters
  Color background{0.07f, 0.1f, 0.24f, 1};
  Color accent{1, 0.75f, 0.2f, 1};
  bool banner = false, interstitial = false, rewarded = false;  // the formats it serves
  std::vector<PrefRange> when;  // all must hold for the ad to be shown; none: always
  std::string goes_to;          // scene the action loads; empty: the action closes the ad
};

// Whether the saved state `prefs` lets `ad` be shown (every range of its `when` holds).
bool house_ad_applies(const HouseAd& ad, const Prefs& prefs);

// The client's configuration. Unit identifiers are opaque texts passed on in the event log.
struct AdsConfig {
  std::string app_id = "tapflight-house";
  std::string banner_unit = "house-banner";
  std::string interstitial_unit = "house-interstitial";
  std::string rewarded_unit = "house-rewarded";
  double load_delay = 1.0;      // seconds of real time from a load to the ad being ready, 0..60
  bool fail_loads = false;      // every load fails: nothing is ever ready
  double close_delay = 2.5;     // seconds until the interstitial's close button works, 0..30
  double reward_seconds = 5.0;  // length of the rewarded screen's countdown, 0..60
  // The frequency cap of full-screen ads (interstitial and rewarded), seconds of play (real
  // time outside full-screen ads): at least `full_screen_interval` from the close of one to
  // the show of the next, and none in the first `session_grace` of a session. 0..3600; 0: none.
  double full_screen_interval = 0;
  double session_grace = 0;
};

constexpr const char* kAdsConfigFile = "ads_client.json";
constexpr const char* kHouseAdsDir = "ads";

// Whether content path `rel` names a house ad: a .json file directly under ads/.
bool is_house_ad_file(const std::string& rel);
// Parses one house ad file's text; returns every error (empty on success).
std::vector<std::string> parse_house_ad(const std::string& file, const std::string& text,
                                        HouseAd& out);
// Parses the client configuration's text over the values already in `out`.
std::vector<std::string> parse_ads_config(const std::string& file, const std::string& text,
                                          AdsConfig& out);
// Reads and checks the house ad file `rel` of `content`: its text, and that its "goes_to" names
// a scene of the content index. Returns every error (empty on success, `out` then filled).
std::vector<std::string> read_house_ad(const Content& content, const std::string& rel,
                                       HouseAd& out);
// Every valid house ad under content/ads, by file name; the errors of the others.
std::vector<HouseAd> load_house_ads(const Content& content, std::vector<std::string>& errors);
// The configuration in content/ads_client.json; the defaults when the file is missing.
AdsConfig load_ads_config(const Content& content, std::vector<std::string>& errors);

}  // namespace tf
