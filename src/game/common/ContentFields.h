// The content's files as JSON, for checks that need the game's component types: they read field
// values where the files write them, on a component ({"type": T, F: v}) or in a template
// instance's overrides ({"components": {T: {F: v}}}), with the file and the JSON pointer an
// error names. Files: every indexed scene, then every template (sorted). Unreadable files are
// left out: reporting them is the engine check's job.
#pragma once

#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

namespace tf {

class Content;

// One field value as a file writes it; its pointers stay valid while the ContentDocs lives.
struct FieldUse {
  std::string file, pointer;        // content-relative file; JSON pointer of the field
  const nlohmann::json* value;      // the value written
  const nlohmann::json* component;  // the object holding the field (component or override entry)
};

using FieldVisitor =
    std::function<void(const std::string& type, const std::string& field, const FieldUse& use)>;

class ContentDocs {
 public:
  explicit ContentDocs(const Content& content);
  // Calls `fn` for every field of every component, file by file in the order above.
  void each_field(const FieldVisitor& fn) const;

 private:
  std::vector<std::pair<std::string, nlohmann::json>> docs_;  // file, parsed text
};

}  // namespace tf
