// The advertising content: one input read as a house ad (content/ads/*.json), as the ad client's
// settings (content/ads_client.json) and as the content index (index.json). What a reader
// accepts must hold what the game relies on; anything else is a fault.
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <string>

#include "FuzzSupport.h"
#include "engine/content/Content.h"
#include "engine/content/HouseAds.h"
#include "game/GameTypes.h"

namespace fs = std::filesystem;

namespace {

// A content directory of its own: the repository's scenes (which index entries name) and an
// index.json rewritten with each input.
struct FuzzContent {
  std::string root =
      (fs::temp_directory_path() / ("tapflight-fuzz-ads-" + std::to_string(::getpid()))).string();
  FuzzContent() {
    fs::create_directories(root);
    fs::create_directory_symlink(fs::path(tf::fuzz::content_dir()) / "scenes", root + "/scenes");
  }
  ~FuzzContent() {
    std::error_code ec;
    fs::remove_all(root, ec);
  }
};

void check(bool holds) {
  if (!holds) std::abort();
}

bool colour_ok(const tf::Color& c) {
  for (float v : {c.r, c.g, c.b, c.a})
    if (!(v >= 0 && v <= 1)) return false;
  return true;
}

bool printable(const std::string& s) {
  for (unsigned char c : s)
    if (c < 0x20) return false;
  return true;
}

void house_ad(const std::string& text) {
  tf::HouseAd ad;
  if (!tf::parse_house_ad("ads/fuzz.json", text, ad).empty()) return;
  check(!ad.title.empty() && !ad.action.empty());
  check(printable(ad.title) && printable(ad.text) && printable(ad.action));
  check(ad.banner || ad.interstitial || ad.rewarded);
  check(colour_ok(ad.background) && colour_ok(ad.accent));
}

void ads_config(const std::string& text) {
  tf::AdsConfig c;
  if (!tf::parse_ads_config(tf::kAdsConfigFile, text, c).empty()) return;
  check(c.load_delay >= 0 && c.load_delay <= 60);
  check(c.close_delay >= 0 && c.close_delay <= 30);
  check(c.reward_seconds >= 0 && c.reward_seconds <= 60);
  for (const std::string* s : {&c.app_id, &c.banner_unit, &c.interstitial_unit, &c.rewarded_unit})
    check(!s->empty() && printable(*s));
}

// The index: every scene it lists is a scene file of the content, and an index without errors
// reads back the same when written out again.
void index(const FuzzContent& dir, const uint8_t* data, std::size_t size) {
  const std::string file = dir.root + "/index.json";
  std::ofstream(file, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  tf::Content content(dir.root, tf::all_types());
  check(content.index_errors().empty() || content.index_error() == content.index_errors().front());
  for (const auto& [name, scene] : content.scenes())
    check(static_cast<bool>(content.check_asset(scene, "scene")));
  if (!content.index_error().empty()) return;
  nlohmann::json again = {{"scenes", content.scenes()}};
  std::ofstream(file, std::ios::binary | std::ios::trunc) << again.dump();
  tf::Content reread(dir.root, tf::all_types());
  check(reread.index_error().empty() && reread.scenes() == content.scenes());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  static FuzzContent dir;
  const std::string text(reinterpret_cast<const char*>(data), size);
  house_ad(text);
  ads_config(text);
  index(dir, data, size);
  return 0;
}
