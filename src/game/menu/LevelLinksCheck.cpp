#include "game/menu/LevelLinksCheck.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <set>

#include "engine/content/Content.h"
#include "engine/content/Files.h"
#include "engine/content/Registry.h"

namespace tf {

namespace {

using nlohmann::json;
namespace fs = std::filesystem;

// One field value as a file writes it.
struct FieldUse {
  std::string file, pointer;  // pointer of the field
  const json* value;
  const json* component;  // the object holding the field (component or override entry)
};

// Calls `fn(type, field, use)` for every field of every component in `j`: component objects
// ({"type": T, F: v}) and template-instance overrides ({"components": {T: {F: v}}}).
void each_field(
    const std::string& file, const json& j, const std::string& ptr,
    const std::function<void(const std::string&, const std::string&, const FieldUse&)>& fn) {
  if (j.is_array()) {
    for (std::size_t i = 0; i < j.size(); ++i)
      each_field(file, j[i], ptr + "/" + std::to_string(i), fn);
    return;
  }
  if (!j.is_object()) return;
  auto type = j.find("type");
  if (type != j.end() && type->is_string())
    for (auto it = j.begin(); it != j.end(); ++it)
      fn(type->get<std::string>(), it.key(),
         {file, ptr + "/" + json_pointer_token(it.key()), &it.value(), &j});
  for (auto it = j.begin(); it != j.end(); ++it) {
    std::string at = ptr + "/" + json_pointer_token(it.key());
    if (it.key() == "components" && it.value().is_object()) {
      for (auto c = it.value().begin(); c != it.value().end(); ++c) {
        if (!c.value().is_object()) continue;
        std::string cat = at + "/" + json_pointer_token(c.key());
        for (auto f = c.value().begin(); f != c.value().end(); ++f)
          fn(c.key(), f.key(),
             {file, cat + "/" + json_pointer_token(f.key()), &f.value(), &c.value()});
      }
      continue;
    }
    each_field(file, it.value(), at, fn);
  }
}

bool read_json(const std::string& path, json& out) {
  Result<std::string> text = read_file(path, kMaxJsonBytes);
  if (!text) return false;
  out = json::parse(text.value(), nullptr, false);
  return !out.is_discarded();
}

std::string quoted(const std::string& s) { return "'" + printable_text(s) + "'"; }

}  // namespace

std::vector<std::string> check_level_links(const Content& content) {
  // Files to read: every indexed scene, then every template (relative paths, sorted).
  std::vector<std::string> files;
  std::set<std::string> seen;
  for (const auto& [name, file] : content.scenes())
    if (seen.insert(file).second) files.push_back(file);
  std::vector<std::string> templates;
  std::error_code ec;
  fs::path root(content.root());
  for (auto it = fs::recursive_directory_iterator(root / "templates", ec); !ec && it != fs::end(it);
       it.increment(ec))
    if (it->is_regular_file(ec) && it->path().extension() == ".json")
      templates.push_back(fs::relative(it->path(), root).generic_string());
  std::sort(templates.begin(), templates.end());
  for (const std::string& t : templates)
    if (seen.insert(t).second) files.push_back(t);

  std::map<std::string, json> docs;
  for (const std::string& f : files) {
    json j;
    if (read_json(content.full_path(f), j)) docs[f] = std::move(j);  // bad files: check_all's job
  }

  std::set<std::string> star_keys;
  std::map<std::string, std::vector<int64_t>> opens;  // scene file -> NewAssembleL values
  std::set<std::string> with_finish;                  // files that hold a Finish
  std::vector<FieldUse> names, medals, levels;
  for (const auto& [path, j] : docs) {
    const std::string& file = path;  // a named reference: clang 14 cannot capture a binding
    each_field(file, j, "",
               [&](const std::string& type, const std::string& field, const FieldUse& u) {
                 if (type == "Stars" && field == "ReitStars" && u.value->is_string())
                   star_keys.insert(u.value->get<std::string>());
                 if (type == "Finish") with_finish.insert(file);
                 if (type == "Finish" && field == "NewAssembleL" && u.value->is_number_integer())
                   opens[file].push_back(u.value->get<int64_t>());
                 if (type == "BaseOpen" && field == "LevelsListName" && u.value->is_array())
                   names.push_back(u);
                 if (type == "BaseOpen" && field == "LevelsList" && u.value->is_number_integer())
                   levels.push_back(u);
                 if (type == "Base" && field == "StarsRe" && u.value->is_array())
                   medals.push_back(u);
               });
  }

  std::vector<std::string> errors;
  std::set<std::string> listed;
  for (const FieldUse& u : names)
    for (const json& e : *u.value)
      if (e.is_string()) listed.insert(e.get<std::string>());
  // With a menu in the content, every level (a scene with a finish line) is one of its levels.
  if (!names.empty())
    for (const auto& [name, file] : content.scenes())
      if (with_finish.count(file) && !listed.count(name))
        errors.push_back("index.json: /scenes/" + json_pointer_token(name) +
                         ": a level (its scene has a Finish) that no level button of the menu "
                         "lists in LevelsListName");
  for (const FieldUse& u : names)
    for (std::size_t i = 0; i < u.value->size(); ++i) {
      const json& e = (*u.value)[i];
      if (e.is_string() && !content.has_scene(e.get<std::string>()))
        errors.push_back(u.file + ": " + u.pointer + "/" + std::to_string(i) +
                         ": names no scene of the content index: " + quoted(e.get<std::string>()));
    }
  for (const FieldUse& u : medals)
    for (std::size_t i = 0; i < u.value->size(); ++i) {
      const json& e = (*u.value)[i];
      if (e.is_string() && e.get<std::string>() != "Non" && !star_keys.count(e.get<std::string>()))
        errors.push_back(u.file + ": " + u.pointer + "/" + std::to_string(i) +
                         ": names no level's best-stars key (ReitStars of a Stars): " +
                         quoted(e.get<std::string>()));
    }
  for (const FieldUse& u : levels) {
    auto list = u.component->find("LevelsListName");
    if (list == u.component->end() || !list->is_array()) continue;
    int64_t i = u.value->get<int64_t>();
    if (i < 0 || i >= static_cast<int64_t>(list->size()) || !(*list)[i].is_string()) continue;
    Result<std::string> indexed = content.scene_file((*list)[i].get<std::string>());
    if (!indexed) continue;
    const std::string& scene_file = indexed.value();
    auto o = opens.find(scene_file);
    if (o == opens.end()) continue;
    for (int64_t v : o->second)
      if (v != i + 1)
        errors.push_back(u.file + ": " + u.pointer + ": level " + std::to_string(i) + " (" +
                         quoted((*list)[i].get<std::string>()) + ") must open level " +
                         std::to_string(i + 1) + ", but its Finish has NewAssembleL " +
                         std::to_string(v) + " (" + scene_file + ")");
  }
  return errors;
}

}  // namespace tf
