/*
 * Reads index.json into level groups and answers lookups over them. Each group's levels are
 * checked against the index's scenes before the group is stored, and the tutorial comes last
 * because it is looked up in the stored groups. The first problem ends the read.
 */
#include "app/LevelList.h"

#include <nlohmann/json.hpp>

#include "engine/content/Content.h"
#include "engine/content/Files.h"

namespace tf::app {

using nlohmann::json;

std::vector<std::string> LevelList::order() const {
  // The position in the result is the progress index: groups of 2 and 3 levels take 0 to 1 and 2
  // to 4.
  std::vector<std::string> out;
  for (const LevelGroup& g : groups) out.insert(out.end(), g.levels.begin(), g.levels.end());
  return out;
}

int LevelList::group_of(const std::string& scene) const {
  for (std::size_t k = 0; k < groups.size(); ++k)
    for (const std::string& s : groups[k].levels)
      if (s == scene) return static_cast<int>(k);
  return -1;
}

std::string read_level_list(const std::string& content_dir, LevelList& out) {
  // Groups stored before an error stay in `out`, so use it only when the returned text is empty.
  out = LevelList{};
  const std::string file = "index.json";
  Result<std::string> text = read_file(content_dir + "/" + file, kMaxJsonBytes);
  if (!text) return content_dir + "/" + file + ": /: " + text.error();
  Result<json> parsed = parse_json_text(file, text.value());
  if (!parsed) return parsed.error();
  const json& j = parsed.value();
  // With a root that is no object, both iterators equal j.end(), and the test below refuses it.
  auto scenes = j.is_object() ? j.find("scenes") : j.end();
  auto groups = j.is_object() ? j.find("groups") : j.end();
  if (groups == j.end() || !groups->is_array() || groups->empty())
    return file + ": /groups: expected the level groups (run tools/levelgen/levelgen.py)";
  auto is_scene = [&](const json& v) {
    // The type test guards get<std::string>(), which throws on other types.
    return v.is_string() && scenes != j.end() && scenes->is_object() &&
           scenes->contains(v.get<std::string>());
  };
  for (std::size_t k = 0; k < groups->size(); ++k) {
    const json& g = (*groups)[k];
    const std::string at = file + ": /groups/" + std::to_string(k);
    auto levels = g.is_object() ? g.find("levels") : g.end();
    if (levels == g.end() || !levels->is_array() || levels->empty())
      return at + "/levels: expected the group's scene names";
    LevelGroup group;
    if (g.contains("title") && g["title"].is_string()) group.title = g["title"];
    if (g.contains("medal") && g["medal"].is_string()) group.medal = g["medal"];
    for (std::size_t i = 0; i < levels->size(); ++i) {
      if (!is_scene((*levels)[i]))
        return at + "/levels/" + std::to_string(i) + ": names no scene of the index";
      group.levels.push_back((*levels)[i].get<std::string>());
    }
    out.groups.push_back(std::move(group));
  }
  if (auto t = j.find("tutorial"); t != j.end()) {
    if (!is_scene(*t) || out.group_of(t->get<std::string>()) < 0)
      return file + ": /tutorial: expected a level of the groups";
    out.tutorial = t->get<std::string>();
  }
  return {};
}

}  // namespace tf::app
