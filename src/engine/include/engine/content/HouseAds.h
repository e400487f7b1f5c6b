// The house advertisements (the game's own promotions, content/ads/*.json) and the advertising
// client's configuration (content/ads_client.json): pure data, read and checked here.
//
// A house ad file:
//   {"title": "Level 2 is open", "text": "Fly on through the violet rooms.",
//    "action": "Play now", "background": [0.1, 0.2, 0.5, 1], "accent": [1, 0.8, 0.2, 1],
//    "formats": ["banner", "interstitial", "rewarded"]}
// "title" and "formats" are required; "text" defaults to "", "action" to "Play", the colours
// to a dark blue and an amber. Every error reads "file: /json/pointer: what is wrong".
#pragma once

#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace tf {

class Content;

struct HouseAd {
  std::string file;    // content path, "ads/next_level.json"
  std::string title;   // at most 40 characters (UTF-8 code points)
  std::string text;    // at most 120 characters
  std::string action;  // the call to action, at most 24 characters
  Color background{0.07f, 0.1f, 0.24f, 1};
  Color accent{1, 0.75f, 0.2f, 1};
  bool banner = false, interstitial = false, rewarded = false;  // the formats it serves
};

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
// Every valid house ad under content/ads, by file name; the errors of the others.
std::vector<HouseAd> load_house_ads(const Content& content, std::vector<std::string>& errors);
// The configuration in content/ads_client.json; the defaults when the file is missing.
AdsConfig load_ads_config(const Content& content, std::vector<std::string>& errors);

}  // namespace tf
