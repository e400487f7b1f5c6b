/*
 * Checks that the menu's level lists, medal keys and unlock numbers agree with the scenes they
 * refer to. One walk over the content collects the relevant fields, and the comparisons run
 * afterwards, because a menu file may be visited before the levels it names. Each mismatch becomes
 * one message with file and JSON pointer; an empty result means none was found.
 */
#include "game/menu/LevelLinksCheck.h"

#include <map>
#include <nlohmann/json.hpp>
#include <set>

#include "engine/content/Content.h"
#include "engine/content/Files.h"
#include "engine/content/Registry.h"
#include "game/common/ContentFields.h"

namespace tf {

namespace {

using nlohmann::json;

std::string quoted(const std::string& s) { return "'" + printable_text(s) + "'"; }

}  // namespace

std::vector<std::string> check_level_links(const Content& content) {
  std::set<std::string> star_keys;
  std::map<std::string, std::vector<int64_t>> opens;  // scene file -> NewAssembleL values
  std::set<std::string> with_finish;                  // files that hold a Finish
  // These hold pointers into the parsed documents, so `docs` has to live as long as they are used.
  std::vector<FieldUse> names, medals, levels;
  ContentDocs docs(content);
  docs.each_field([&](const std::string& type, const std::string& field, const FieldUse& u) {
    const std::string& file = u.file;
    if (type == "Stars" && field == "ReitStars" && u.value->is_string())
      star_keys.insert(u.value->get<std::string>());
    // Any field marks the file, even "type" itself, so a Finish component without NewAssembleL
    // still makes its scene a level.
    if (type == "Finish") with_finish.insert(file);
    if (type == "Finish" && field == "NewAssembleL" && u.value->is_number_integer())
      opens[file].push_back(u.value->get<int64_t>());
    // A value of another JSON type is passed over here and not reported.
    if (type == "BaseOpen" && field == "LevelsListName" && u.value->is_array()) names.push_back(u);
    if (type == "BaseOpen" && field == "LevelsList" && u.value->is_number_integer())
      levels.push_back(u);
    if (type == "Base" && field == "StarsRe" && u.value->is_array()) medals.push_back(u);
  });

  std::vector<std::string> errors;
  // Names from all the lists are pooled: a level counts as listed when at least one button names
  // it.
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
  // The entry's index is added to the field's pointer, so an error in the third name ends in
  // /LevelsListName/2.
  for (const FieldUse& u : names)
    for (std::size_t i = 0; i < u.value->size(); ++i) {
      const json& e = (*u.value)[i];
      if (e.is_string() && !content.has_scene(e.get<std::string>()))
        errors.push_back(u.file + ": " + u.pointer + "/" + std::to_string(i) +
                         ": names no scene of the content index: " + quoted(e.get<std::string>()));
    }
  // "Non" stands for a page without a medal, so it needs no matching ReitStars key.
  for (const FieldUse& u : medals)
    for (std::size_t i = 0; i < u.value->size(); ++i) {
      const json& e = (*u.value)[i];
      if (e.is_string() && e.get<std::string>() != "Non" && !star_keys.count(e.get<std::string>()))
        errors.push_back(u.file + ": " + u.pointer + "/" + std::to_string(i) +
                         ": names no level's best-stars key (ReitStars of a Stars): " +
                         quoted(e.get<std::string>()));
    }
  // BaseOpen accepts a press when the progress is at least LevelsList, so finishing level 2 has to
  // store 3 to open the next one and no more.
  for (const FieldUse& u : levels) {
    // The list is looked up on the same object as LevelsList; an override that sets only the index
    // is skipped.
    auto list = u.component->find("LevelsListName");
    if (list == u.component->end() || !list->is_array()) continue;
    int64_t i = u.value->get<int64_t>();
    // The range is tested before the entry is read, because indexing a const JSON array past its
    // end is undefined.
    if (i < 0 || i >= static_cast<int64_t>(list->size()) || !(*list)[i].is_string()) continue;
    // `opens` is keyed by file while the button names a scene, so the name is first mapped to its
    // file.
    Result<std::string> indexed = content.scene_file((*list)[i].get<std::string>());
    if (!indexed) continue;
    const std::string& scene_file = indexed.value();
    auto o = opens.find(scene_file);
    // A scene whose file gives no integer NewAssembleL has nothing to compare.
    if (o == opens.end()) continue;
    // A file may hold several values, and each wrong one gets its own error.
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
