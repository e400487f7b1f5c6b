#include "engine/world/ContentCheck.h"

#include <algorithm>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "engine/content/Clips.h"
#include "engine/content/Content.h"
#include "engine/content/Files.h"
#include "engine/world/SceneBuilder.h"

namespace tf {

using json = nlohmann::json;
namespace fs = std::filesystem;

std::vector<std::string> check_all(Content& content) {
  std::vector<std::string> errors;
  if (content.index_errors().empty() && !content.index_error().empty())
    errors.push_back(content.index_error());
  errors.insert(errors.end(), content.index_errors().begin(), content.index_errors().end());
  std::error_code ec;
  std::vector<std::string> files;
  for (auto it = fs::recursive_directory_iterator(content.root(), ec); !ec && it != fs::end(it);
       it.increment(ec)) {
    if (!it->is_regular_file()) continue;
    std::string rel = fs::relative(it->path(), content.root(), ec).generic_string();
    if (rel.size() > 5 && rel.compare(rel.size() - 5, 5, ".json") == 0) files.push_back(rel);
  }
  std::sort(files.begin(), files.end());
  for (const std::string& rel : files) {
    if (rel.rfind("scenes/", 0) == 0) {
      std::shared_ptr<const SceneDef> def;
      std::string text;
      read_file(content.full_path(rel), text);
      auto errs = content.parse_scene(rel, text, def);
      errors.insert(errors.end(), errs.begin(), errs.end());
      if (def) {
        // A dry build: every reference resolves to an object carrying what the field needs.
        auto build_errs = SceneBuilder::dry_build(content, *def);
        errors.insert(errors.end(), build_errs.begin(), build_errs.end());
      }
    } else if (rel.rfind("templates/", 0) == 0) {
      std::shared_ptr<const ObjectDef> def;
      std::string err = content.load_template(rel, def);
      if (!err.empty()) errors.push_back(err);
    } else if (rel.rfind("clips/", 0) == 0) {
      // Every clip file, whether a field names it or not.
      AnimClip clip;
      AnimClipRef ref;
      ref.path = rel;
      std::string full = content.full_path(rel);
      std::string err = load_anim_clip(full, ref.name(), clip);
      if (err.rfind(full, 0) == 0) err = rel + err.substr(full.size());
      if (!err.empty()) errors.push_back(err);
    } else if (rel != "index.json") {
      std::string text, err;
      json j;
      read_file(content.full_path(rel), text);
      if (!parse_json_text(rel, text, j, err)) errors.push_back(err);
    }
  }
  return errors;
}

}  // namespace tf
