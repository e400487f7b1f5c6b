/*
 * Reads the JSON descriptions of house ads and the ads configuration from the content folder,
 * checks them, and decides whether an ad applies to the player's preferences. Loading lists the ad
 * files, reads each one, parses it into an object and passes its fields through a Reader, which
 * gathers every problem as a line of text instead of stopping at the first. Results are built in a
 * local copy and handed over only when no error was found, so a caller never receives a half-read
 * ad or configuration. A faulty ad is left out while the others still load.
 */
#include "engine/content/HouseAds.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/content/Content.h"
#include "engine/content/Files.h"
#include "engine/platform/PrefStore.h"

namespace tf {

using json = nlohmann::json;
namespace fs = std::filesystem;

namespace {

// Characters (code points) of UTF-8 text: every byte that does not continue a sequence. The
// JSON reader has already refused text that is not UTF-8.
std::size_t characters(const std::string& s) {
  // The top two bits of a continuing byte are 10. For "é", bytes C3 A9, C3 is counted and A9 is
  // not, giving 1 character.
  return static_cast<std::size_t>(std::count_if(
      s.begin(), s.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// Collects "file: /key: what" errors while the fields of one top-level object are read.
class Reader {
 public:
  // Only references are kept, so the file name, the JSON object and the error list must all
  // outlive the Reader.
  Reader(const std::string& file, const json& j, std::vector<std::string>& errors)
      : file_(file), j_(j), errors_(errors) {}

  // The key may be a path into the object, such as "formats/1" or "accent/2", which points at the
  // exact value.
  void error(const std::string& key, const std::string& what) {
    errors_.push_back(file_ + ": /" + key + ": " + what);
  }
  bool has(const char* key) const { return j_.contains(key); }

  enum class Need { Optional, NotEmpty, Required };  // Required: present and not empty

  // A missing key leaves out as it was, so callers set defaults beforehand. NotEmpty allows
  // absence but refuses an empty text. The first failed check ends the call, so a key yields at
  // most one error.
  void text(const char* key, std::string& out, std::size_t max_len, Need need) {
    if (!has(key)) {
      if (need == Need::Required) error(key, "missing (a text is required)");
      return;
    }
    const json& v = j_.at(key);
    if (!v.is_string()) return error(key, "must be a text");
    std::string s = v.get<std::string>();
    if (need != Need::Optional && s.empty()) return error(key, "must not be empty");
    if (characters(s) > max_len)
      return error(key, "longer than " + std::to_string(max_len) + " characters");
    // The bytes must be unsigned: as signed values, the bytes of any non-ASCII letter would be
    // negative and count as control characters. Line breaks and tabs are refused too.
    for (unsigned char c : s)
      if (c < 0x20) return error(key, "holds a control character");
    out = s;
  }

  void number(const char* key, double& out, double lo, double hi) {
    if (!has(key)) return;
    const json& v = j_.at(key);
    if (!v.is_number()) return error(key, "must be a number");
    double d = v.get<double>();
    // The finite check is needed because NaN is neither below lo nor above hi and would pass both
    // comparisons.
    if (!std::isfinite(d) || d < lo || d > hi) {
      std::ostringstream ss;
      ss << "must be between " << lo << " and " << hi;
      return error(key, ss.str());
    }
    out = d;
  }

  void flag(const char* key, bool& out) {
    if (!has(key)) return;
    const json& v = j_.at(key);
    if (!v.is_boolean()) return error(key, "must be true or false");
    out = v.get<bool>();
  }

  void color(const char* key, Color& out) {
    if (!has(key)) return;
    const json& v = j_.at(key);
    if (!v.is_array() || v.size() != 4) return error(key, "must be [r, g, b, a]");
    // The parts are gathered here first, so a bad third value does not leave out with two new
    // parts and two old ones.
    float c[4];
    for (std::size_t i = 0; i < 4; ++i) {
      // The type test comes first because reading a non-number as a double throws.
      if (!v[i].is_number() || v[i].get<double>() < 0 || v[i].get<double>() > 1)
        return error(std::string(key) + "/" + std::to_string(i), "must be a number from 0 to 1");
      c[i] = v[i].get<float>();
    }
    out = {c[0], c[1], c[2], c[3]};
  }

  // Every key not in `known` is an error (a misspelt key would silently keep its default).
  void only(std::initializer_list<const char*> known) {
    for (auto it = j_.begin(); it != j_.end(); ++it)
      if (std::none_of(known.begin(), known.end(), [&](const char* k) { return it.key() == k; }))
        error(it.key(), "unknown key");
  }

 private:
  const std::string& file_;
  const json& j_;
  std::vector<std::string>& errors_;
};

// Parses `text` as a JSON object; false (with the error) otherwise.
bool parse_object(const std::string& file, const std::string& text, json& j,
                  std::vector<std::string>& errors) {
  Result<json> parsed = parse_json_text(file, text);
  if (!parsed) {
    errors.push_back(parsed.error());
    return false;
  }
  j = std::move(parsed.value());
  if (!j.is_object()) {
    errors.push_back(file + ": /: must be an object");
    return false;
  }
  return true;
}

}  // namespace

// Accepts only files directly inside the folder, with at least one character before the extension.
// The 5 is the length of ".json", so a file named just ".json" is refused, as is one in a
// subfolder.
bool is_house_ad_file(const std::string& rel) {
  const std::string dir = std::string(kHouseAdsDir) + "/";
  return rel.rfind(dir, 0) == 0 && rel.find('/', dir.size()) == std::string::npos &&
         rel.size() > dir.size() + 5 && rel.compare(rel.size() - 5, 5, ".json") == 0;
}

std::vector<std::string> parse_house_ad(const std::string& file, const std::string& text,
                                        HouseAd& out) {
  std::vector<std::string> errors;
  json j;
  if (!parse_object(file, text, j, errors)) return errors;
  HouseAd ad;
  ad.file = file;
  // The default is set before reading, since a missing "action" key leaves it untouched.
  ad.action = "Play";
  Reader r(file, j, errors);
  r.only({"title", "text", "action", "background", "accent", "formats", "when", "goes_to"});
  r.text("title", ad.title, 40, Reader::Need::Required);
  r.text("text", ad.text, 120, Reader::Need::Optional);
  r.text("action", ad.action, 24, Reader::Need::NotEmpty);
  r.color("background", ad.background);
  r.color("accent", ad.accent);
  r.text("goes_to", ad.goes_to, 200, Reader::Need::NotEmpty);
  if (j.contains("when")) {
    const json& w = j["when"];
    if (!w.is_object())
      r.error("when", "must be an object of preference key -> {\"min\", \"max\"}");
    // When the value is not an object the loop starts at its end: the error is already recorded,
    // and asking an array's iterator for a key would throw.
    for (auto it = w.is_object() ? w.begin() : w.end(); it != w.end(); ++it) {
      const std::string at = "when/" + it.key();
      PrefRange range;
      range.key = it.key();
      const json& b = it.value();
      if (!b.is_object() || b.empty()) {
        r.error(at, "must be {\"min\": N, \"max\": N} (either may be left out)");
        continue;
      }
      for (auto bit = b.begin(); bit != b.end(); ++bit) {
        int32_t* bound = bit.key() == "min"   ? &range.min
                         : bit.key() == "max" ? &range.max
                                              : nullptr;
        // Whole numbers only, so 3.0 is refused. The comparison as double is exact for 32-bit
        // limits, hence 2147483647 passes and 2147483648 does not, and the later narrowing loses
        // nothing.
        if (!bound) {
          r.error(at + "/" + bit.key(), "unknown key");
        } else if (!bit.value().is_number_integer() || bit.value().get<double>() < INT32_MIN ||
                   bit.value().get<double>() > INT32_MAX) {
          r.error(at + "/" + bit.key(), "must be a whole number (32-bit)");
        } else {
          *bound = static_cast<int32_t>(bit.value().get<int64_t>());
        }
      }
      // Checked after both bounds are read, as they may come in either order. Equal bounds are
      // allowed and match a single value.
      if (range.min > range.max) r.error(at, "min is greater than max");
      ad.when.push_back(range);
    }
  }
  if (!j.contains("formats")) {
    r.error("formats", "missing (a list of \"banner\", \"interstitial\", \"rewarded\")");
  } else if (!j["formats"].is_array() || j["formats"].empty()) {
    r.error("formats", "must be a non-empty list of \"banner\", \"interstitial\", \"rewarded\"");
  } else {
    const json& f = j["formats"];
    for (std::size_t i = 0; i < f.size(); ++i) {
      std::string at = "formats/" + std::to_string(i);
      std::string s = f[i].is_string() ? f[i].get<std::string>() : "";
      // The flag being filled also records that the format was seen: for ["banner", "banner"] the
      // second entry finds it true and is reported at formats/1. An entry that is not a text
      // matches no name and gets the general error.
      bool* slot = s == "banner"         ? &ad.banner
                   : s == "interstitial" ? &ad.interstitial
                   : s == "rewarded"     ? &ad.rewarded
                                         : nullptr;
      if (!slot)
        r.error(at, "must be \"banner\", \"interstitial\" or \"rewarded\"");
      else if (*slot)
        r.error(at, "\"" + s + "\" is listed twice");
      else
        *slot = true;
    }
  }
  if (errors.empty()) out = ad;
  return errors;
}

// Every range must hold, with both bounds included; an ad without conditions always applies.
bool house_ad_applies(const HouseAd& ad, const Prefs& prefs) {
  for (const PrefRange& r : ad.when) {
    const int32_t v = prefs.get_int(r.key);
    if (v < r.min || v > r.max) return false;
  }
  return true;
}

std::vector<std::string> parse_ads_config(const std::string& file, const std::string& text,
                                          AdsConfig& out) {
  std::vector<std::string> errors;
  json j;
  if (!parse_object(file, text, j, errors)) return errors;
  // Starts from the caller's values, so keys left out of the file keep them. An ad, by contrast,
  // starts from a fresh object.
  AdsConfig c = out;
  Reader r(file, j, errors);
  r.only({"app_id", "banner_unit", "interstitial_unit", "rewarded_unit", "load_delay", "fail_loads",
          "close_delay", "reward_seconds", "full_screen_interval", "session_grace"});
  r.text("app_id", c.app_id, 200, Reader::Need::NotEmpty);
  r.text("banner_unit", c.banner_unit, 200, Reader::Need::NotEmpty);
  r.text("interstitial_unit", c.interstitial_unit, 200, Reader::Need::NotEmpty);
  r.text("rewarded_unit", c.rewarded_unit, 200, Reader::Need::NotEmpty);
  r.number("load_delay", c.load_delay, 0, 60);
  r.flag("fail_loads", c.fail_loads);
  r.number("close_delay", c.close_delay, 0, 30);
  r.number("reward_seconds", c.reward_seconds, 0, 60);
  r.number("full_screen_interval", c.full_screen_interval, 0, 3600);
  r.number("session_grace", c.session_grace, 0, 3600);
  if (errors.empty()) out = c;
  return errors;
}

std::vector<std::string> read_house_ad(const Content& content, const std::string& rel,
                                       HouseAd& out) {
  Result<std::string> text = read_file(content.full_path(rel), kMaxJsonBytes);
  if (!text) return {rel + ": /: " + text.error()};
  HouseAd ad;
  std::vector<std::string> errs = parse_house_ad(rel, text.value(), ad);
  // The scene is looked up only for an ad that parsed cleanly and names one, as "goes_to" may be
  // left out.
  if (errs.empty() && !ad.goes_to.empty() && !content.has_scene(ad.goes_to))
    errs.push_back(rel + ": /goes_to: \"" + ad.goes_to + "\" is not a scene of the content index");
  if (errs.empty()) out = ad;
  return errs;
}

std::vector<HouseAd> load_house_ads(const Content& content, std::vector<std::string>& errors) {
  std::vector<std::string> files;
  std::error_code ec;
  fs::path dir = fs::path(content.root()) / kHouseAdsDir;
  // The error code keeps the iterator from throwing; a missing folder simply gives no ads and no
  // error.
  for (auto it = fs::directory_iterator(dir, ec); !ec && it != fs::end(it); it.increment(ec))
    if (it->is_regular_file(ec)) {
      std::string rel = std::string(kHouseAdsDir) + "/" + it->path().filename().generic_string();
      if (is_house_ad_file(rel)) files.push_back(rel);
    }
  // Directory order is unspecified, so sorting makes the order of ads and errors repeatable. It
  // compares text: "a10.json" comes before "a2.json".
  std::sort(files.begin(), files.end());
  std::vector<HouseAd> ads;
  for (const std::string& f : files) {
    HouseAd ad;
    auto errs = read_house_ad(content, f, ad);
    if (errs.empty())
      ads.push_back(ad);
    else
      errors.insert(errors.end(), errs.begin(), errs.end());
  }
  return ads;
}

AdsConfig load_ads_config(const Content& content, std::vector<std::string>& errors) {
  AdsConfig c;
  std::error_code ec;
  // The configuration file is optional: without it the defaults are returned and nothing is
  // reported.
  if (!fs::exists(content.full_path(kAdsConfigFile), ec)) return c;
  Result<std::string> text = read_file(content.full_path(kAdsConfigFile), kMaxJsonBytes);
  if (!text) {
    errors.push_back(std::string(kAdsConfigFile) + ": /: " + text.error());
    return c;
  }
  // Here c is both the source of defaults and the target; if the file has any error, c stays at
  // its defaults.
  auto errs = parse_ads_config(kAdsConfigFile, text.value(), c);
  errors.insert(errors.end(), errs.begin(), errs.end());
  return c;
}

}  // namespace tf
