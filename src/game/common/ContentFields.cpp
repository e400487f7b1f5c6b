/*
 * Gathers the content's scene and template files as parsed JSON and walks them for component
 * fields. The constructor fixes the file order, drops duplicates and keeps what parses; each_field
 * then recurses through each kept document, building the JSON pointer as it descends. The visitor
 * gets pointers into docs_, which is not changed after construction.
 */
#include "game/common/ContentFields.h"

#include <algorithm>
#include <filesystem>
#include <set>

#include "engine/content/Content.h"
#include "engine/content/Files.h"

namespace tf {

namespace {

using nlohmann::json;
namespace fs = std::filesystem;

// Calls `fn(type, field, use)` for every field of every component in `j`: component objects
// ({"type": T, F: v}) and template-instance overrides ({"components": {T: {F: v}}}).
void each_field_of(const std::string& file, const json& j, const std::string& ptr,
                   const FieldVisitor& fn) {
  if (j.is_array()) {
    for (std::size_t i = 0; i < j.size(); ++i)
      each_field_of(file, j[i], ptr + "/" + std::to_string(i), fn);
    return;
  }
  if (!j.is_object()) return;
  // An object counts as a component only if its "type" is a string. "type" itself is passed to the
  // visitor as a field too, so a component with no other fields is still seen.
  auto type = j.find("type");
  if (type != j.end() && type->is_string())
    for (auto it = j.begin(); it != j.end(); ++it)
      fn(type->get<std::string>(), it.key(),
         {file, ptr + "/" + json_pointer_token(it.key()), &it.value(), &j});
  // Members are walked again for nesting, so components inside a component's field values are
  // found as well.
  for (auto it = j.begin(); it != j.end(); ++it) {
    std::string at = ptr + "/" + json_pointer_token(it.key());
    // Here the key is the component type: StarsRe of Base under /a/0 gets the pointer
    // /a/0/components/Base/StarsRe. A "components" value that is not an object, such as an array,
    // takes the ordinary recursion below.
    if (it.key() == "components" && it.value().is_object()) {
      for (auto c = it.value().begin(); c != it.value().end(); ++c) {
        if (!c.value().is_object()) continue;
        std::string cat = at + "/" + json_pointer_token(c.key());
        for (auto f = c.value().begin(); f != c.value().end(); ++f)
          fn(c.key(), f.key(),
             {file, cat + "/" + json_pointer_token(f.key()), &f.value(), &c.value()});
      }
      // The overrides are already reported, and nothing nested inside their values is visited.
      continue;
    }
    each_field_of(file, it.value(), at, fn);
  }
}

bool read_json(const std::string& path, json& out) {
  Result<std::string> text = read_file(path, kMaxJsonBytes);
  if (!text) return false;
  // The false turns parse exceptions off; bad JSON comes back as a discarded value, tested below.
  out = json::parse(text.value(), nullptr, false);
  return !out.is_discarded();
}

}  // namespace

ContentDocs::ContentDocs(const Content& content) {
  std::vector<std::string> files;
  std::set<std::string> seen;
  // Two scene names may share one file; `seen` keeps its fields from being visited twice.
  for (const auto& [name, file] : content.scenes())
    if (seen.insert(file).second) files.push_back(file);
  std::vector<std::string> templates;
  std::error_code ec;
  fs::path root(content.root());
  for (auto it = fs::recursive_directory_iterator(root / "templates", ec); !ec && it != fs::end(it);
       it.increment(ec))
    if (it->is_regular_file(ec) && it->path().extension() == ".json")
      templates.push_back(fs::relative(it->path(), root).generic_string());
  // Directory iteration has no defined order, so sorting keeps the visiting order, and with it the
  // order of errors, the same everywhere.
  std::sort(templates.begin(), templates.end());
  for (const std::string& t : templates)
    if (seen.insert(t).second) files.push_back(t);
  for (const std::string& f : files) {
    json j;
    if (read_json(content.full_path(f), j)) docs_.emplace_back(f, std::move(j));
  }
}

void ContentDocs::each_field(const FieldVisitor& fn) const {
  for (const auto& [file, j] : docs_) each_field_of(file, j, "", fn);
}

}  // namespace tf
