// Builds scenes and template copies from the content's definitions: the one load path of a
// world. A system of its world (World::system<SceneBuilder>(), attached by attach_content());
// World::load_scene_now(), load_scene_file() and instantiate() come here.
//
// A scene is built completely (objects, components, designer fields, references) before any
// component's awake(). Designer errors met while applying fields (a reference to an object
// without the component the field needs) are logged as "error" events; `check` finds them
// before the game runs (dry_build).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/content/Defs.h"
#include "engine/core/SceneLoader.h"

namespace tf {

class Content;
class World;

class SceneBuilder : public SceneLoader {
 public:
  explicit SceneBuilder(World& world);

  // The content scenes and templates come from; also names the world's components by its
  // registry. Null detaches: loads then fail with "no content is attached".
  void set_content(Content* content);
  Content* content() const { return content_; }

  // Replaces the world's scene with `def`, named `name` (what scene_name() and dumps show).
  // Every scene load ends here: by index name, by file, or from a definition in hand.
  void build_scene(const std::string& name, const SceneDef& def);
  // Scenes built so far (see scenes_built() in SceneAssets.h).
  uint64_t scenes_built() const { return scenes_built_; }

  std::string load_scene(const std::string& name) override;
  std::string load_scene_file(const std::string& path) override;
  Object* instantiate(const TemplateRef& t, const Vec3& position, const Quat& rotation,
                      Object* parent) override;

  // Builds `def` into a throw-away world without waking anything; returns the errors met
  // applying its fields ("file: /pointer: what").
  static std::vector<std::string> dry_build(Content& content, const SceneDef& def);

 private:
  std::string load(const std::string& name, const std::string& file);
  World& world_;
  Content* content_ = nullptr;
  uint64_t scenes_built_ = 0;
};

// Attaches `content` to `world`: its scene builder loads from it from now on, and the world's
// pages directory is "web" beside the content directory.
SceneBuilder& attach_content(World& world, Content& content);
// The content attached to `world`, or null.
Content* content_of(const World& world);

}  // namespace tf
