/*
 * Gathers every problem found in the content into one list of messages instead of stopping at the
 * first. Index errors come first, then each listed file is checked by the loader or parser that
 * its path selects. An empty result means that no check complained.
 */
#include "engine/world/ContentCheck.h"

#include <algorithm>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "engine/content/Clips.h"
#include "engine/content/Content.h"
#include "engine/content/Files.h"
#include "engine/content/HouseAds.h"
#include "engine/world/SceneBuilder.h"

namespace tf {

using json = nlohmann::json;

std::vector<std::string> check_all(Content& content) {
  std::vector<std::string> errors;
  // The single index error is used only when the detailed list is empty.
  if (content.index_errors().empty() && !content.index_error().empty())
    errors.push_back(content.index_error());
  errors.insert(errors.end(), content.index_errors().begin(), content.index_errors().end());
  for (const std::string& rel : content.files_to_check()) {
    if (rel.rfind("scenes/", 0) == 0) {
      Result<std::string> text = read_file(content.full_path(rel), kMaxJsonBytes);
      if (!text) {
        errors.push_back(rel + ": /: " + text.error());
        // An unreadable file costs one message, and the remaining files are still checked.
        continue;
      }
      auto def = content.parse_scene(rel, text.value());
      // Errors are copied whether or not a scene came back; the dry build needs the scene itself.
      errors.insert(errors.end(), def.errors().begin(), def.errors().end());
      if (def) {
        // A dry build: every reference resolves to an object carrying what the field needs.
        auto build_errs = SceneBuilder::dry_build(content, *def.value());
        errors.insert(errors.end(), build_errs.begin(), build_errs.end());
      }
    } else if (rel.rfind("templates/", 0) == 0) {
      auto def = content.load_template(rel);
      if (!def) errors.push_back(def.error());
    } else if (rel.rfind("clips/", 0) == 0) {
      // Every clip file, whether a field names it or not.
      AnimClip clip;
      AnimClipRef ref;
      ref.path = rel;
      std::string full = content.full_path(rel);
      std::string err = load_anim_clip(full, ref.name(), clip);
      // The loader sees the full path, so a message starting with it is rewritten to start with
      // the relative one, as the other messages do: "/g/clips/a.json: bad" becomes "clips/a.json:
      // bad".
      if (err.rfind(full, 0) == 0) err = rel + err.substr(full.size());
      if (!err.empty()) errors.push_back(err);
    } else if (is_house_ad_file(rel)) {
      HouseAd ad;
      std::vector<std::string> errs = read_house_ad(content, rel, ad);
      errors.insert(errors.end(), errs.begin(), errs.end());
    } else if (rel == kAdsConfigFile) {
      Result<std::string> text = read_file(content.full_path(rel), kMaxJsonBytes);
      if (!text) {
        errors.push_back(rel + ": /: " + text.error());
        continue;
      }
      AdsConfig c;
      std::vector<std::string> errs = parse_ads_config(rel, text.value(), c);
      errors.insert(errors.end(), errs.begin(), errs.end());
    } else if (rel != "index.json") {
      Result<std::string> text = read_file(content.full_path(rel), kMaxJsonBytes);
      if (!text) {
        errors.push_back(rel + ": /: " + text.error());
        continue;
      }
      Result<json> parsed = parse_json_text(rel, text.value());
      if (!parsed) errors.push_back(parsed.error());
    }
  }
  return errors;
}

}  // namespace tf
