// The content directory: the registry of component types, the index of scene names, asset
// lookup, and loading scene and template files into checked definitions. Pure data: building
// objects from definitions is the world layer's SceneBuilder, `check` is its check_all().
//
// Every error reads "file: /json/pointer: what is wrong".
#pragma once

#include <map>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/content/Defs.h"
#include "engine/content/Registry.h"
#include "engine/core/Result.h"

namespace tf {

// Limits of every JSON text the game reads (content files, clips, scripts): its size in bytes,
// and how deeply arrays and objects nest (objects of a scene nest at most 100 deep, each
// level an object and its "children" array).
constexpr std::size_t kMaxJsonBytes = std::size_t{4} << 20;
constexpr int kMaxJsonDepth = 256;

// The most objects a scene or a template may build, template instances counted with every
// object of their templates: five times the largest scene of the game (2,055 objects in
// Level7). A file past it is refused when it loads, before anything is built.
constexpr uint64_t kMaxSceneObjects = 10000;

// Parses the JSON text of `file`; a failure reads
// "file: /: malformed JSON at line L, column C: what", or names the limit passed.
Result<nlohmann::json> parse_json_text(const std::string& file, const std::string& text);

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
  Result<std::string> scene_file(const std::string& name) const;
  bool has_scene(const std::string& name) const { return scenes_.count(name) != 0; }

  // Loads (and caches) a scene or template file, a path relative to root; its first error.
  Result<std::shared_ptr<const SceneDef>> load_scene_def(const std::string& file);
  Result<std::shared_ptr<const ObjectDef>> load_template(const std::string& file);
  // Parses scene JSON text as if it were `file`; all errors.
  Result<std::shared_ptr<const SceneDef>> parse_scene(const std::string& file,
                                                      const std::string& text);

  // Whether `path` names an existing file of the asset kind under root. Rejects absolute
  // paths and any ".." component; the error explains a refusal.
  Result<void> check_asset(const std::string& path, const char* kind) const;
  std::string full_path(const std::string& rel) const { return root_ + "/" + rel; }
  // The file that holds the asset at `rel`: full_path(rel), except that a sound named with
  // ".wav" or ".ogg" that is missing is read from the other of the two when that one exists
  // (the browser build stores every sound as Ogg Vorbis; scenes keep the names they have).
  std::string stored_path(const std::string& rel) const;

  // The .json files `check` (check_all) reads, relative to root: each file once, symlinks
  // followed as loading follows them.
  std::vector<std::string> files_to_check() const;

  // Decodes one field value from JSON text (the runner's set-field); its first error.
  Result<std::shared_ptr<const void>> decode_field(const FieldInfo& f,
                                                   const std::string& json_text);

 private:
  // load_template() past its cache and chain checks: reads, parses and checks the file.
  Result<std::shared_ptr<const ObjectDef>> read_template(const std::string& file);

  std::string root_;
  const Registry& registry_;
  std::string index_error_;
  std::vector<std::string> index_errors_;  // per bad entry
  std::map<std::string, std::string> scenes_;
  std::map<std::string, std::shared_ptr<const SceneDef>> scene_cache_;
  std::map<std::string, std::shared_ptr<const ObjectDef>> template_cache_;
  std::vector<std::string> loading_;  // templates being loaded, to refuse cycles
  // Templates that failed to load, with their error: every later instance fails at once. Not
  // kept for failures that depend on the chain loading them (a cycle, a chain too deep).
  std::map<std::string, std::string> template_errors_;
  uint64_t chain_refusals_ = 0;                           // cycles and too deep chains met so far
  mutable std::unordered_set<std::string> assets_found_;  // "kind:path" of assets found
};

}  // namespace tf
