// The content directory: the registry of component types, the index of scene names, asset
// lookup, and loading scene and template files into checked definitions.
//
// Every error reads "file: /json/pointer: what is wrong".
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/content/Defs.h"
#include "engine/content/Registry.h"

namespace tf {

class World;
class Object;

// Limits of every JSON text the game reads (content files, scripts): its size in bytes,
// and how deeply arrays and objects nest (objects of a scene nest at most 100 deep, each
// level an object and its "children" array).
constexpr std::size_t kMaxJsonBytes = std::size_t{4} << 20;
constexpr int kMaxJsonDepth = 256;

// Reads a content file of at most kMaxJsonBytes. Returns an error text ("cannot read the
// file", "file larger than 4 MiB"), empty on success.
std::string read_content_file(const std::string& path, std::string& out);

// Parses the JSON text of `file`; on failure `err` reads
// "file: /: malformed JSON at line L, column C: what", or names the limit passed.
bool parse_json_text(const std::string& file, const std::string& text, nlohmann::json& out,
                     std::string& err);

class Content {
 public:
  // `root` is the content directory; its index.json maps scene names to scene files.
  Content(std::string root, const Registry& registry);

  const Registry& registry() const { return registry_; }
  const std::string& root() const { return root_; }
  // Error text of index.json (its first error), empty when it loaded. Entries in error are
  // left out of the index; the others load.
  const std::string& index_error() const { return index_error_; }
  const std::vector<std::string>& index_errors() const { return index_errors_; }
  const std::map<std::string, std::string>& scenes() const { return scenes_; }

  // Scene name -> file path relative to root. Names resolve only through the index.
  std::string scene_file(const std::string& name, std::string& file) const;
  bool has_scene(const std::string& name) const { return scenes_.count(name) != 0; }

  // Loads (and caches) a scene or template file, a path relative to root.
  std::string load_scene_def(const std::string& file, std::shared_ptr<const SceneDef>& out);
  std::string load_template(const std::string& file, std::shared_ptr<const ObjectDef>& out);
  // Parses scene JSON text as if it were `file`; all errors.
  std::vector<std::string> parse_scene(const std::string& file, const std::string& text,
                                       std::shared_ptr<const SceneDef>& out);

  // Whether `path` names an existing file of the asset kind under root. Rejects absolute
  // paths and any ".." component. `why` explains a refusal.
  bool asset_ok(const std::string& path, const char* kind, std::string& why) const;
  std::string full_path(const std::string& rel) const { return root_ + "/" + rel; }
  // The file that holds the asset at `rel`: full_path(rel), except that a sound named with
  // ".wav" or ".ogg" that is missing is read from the other of the two when that one exists
  // (the browser build stores every sound as Ogg Vorbis; scenes keep the names they have).
  std::string stored_path(const std::string& rel) const;

  // Builds a scene's objects into `world` (awake once everything is built).
  void instantiate_scene(World& world, const SceneDef& def);
  // Copies a template; returns the root.
  Object* instantiate_template(World& world, const TemplateRef& t, const Vec3& position,
                               const Quat& rotation, Object* parent);

  // Validates every content file under root: the index, every scene and template file, and a
  // dry build of every scene. Returns all errors.
  std::vector<std::string> check_all();
  // The .json files check_all() reads, relative to root: each file once, symlinks followed as
  // loading follows them.
  std::vector<std::string> files_to_check() const;

  // Decodes one field value from JSON text (the runner's set-field).
  std::string decode_field(const FieldInfo& f, const std::string& json_text,
                           std::shared_ptr<const void>& out);

 private:
  std::string root_;
  const Registry& registry_;
  std::string index_error_;
  std::vector<std::string> index_errors_;  // per bad entry
  std::map<std::string, std::string> scenes_;
  std::map<std::string, std::shared_ptr<const SceneDef>> scene_cache_;
  std::map<std::string, std::shared_ptr<const ObjectDef>> template_cache_;
  std::vector<std::string> loading_;  // templates being loaded, to refuse cycles
};

}  // namespace tf
