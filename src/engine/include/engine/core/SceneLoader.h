// Turns scene names, scene files and templates into objects of its world. The world layer's
// SceneBuilder is the one implementation; a world without one refuses loads with an error.
#pragma once

#include <string>

#include "engine/core/Math.h"

namespace tf {

class Object;
struct TemplateRef;

class SceneLoader {
 public:
  virtual ~SceneLoader() = default;
  // Replaces the scene of the world with the scene named `name` in the content index, or with
  // the scene file `path`. Returns an error text ("file: /pointer: what"), empty on success;
  // on failure the running scene is kept as it was.
  virtual std::string load_scene(const std::string& name) = 0;
  virtual std::string load_scene_file(const std::string& path) = 0;
  // Copies a template into the world; returns its root. Throws ContentError.
  virtual Object* instantiate(const TemplateRef& t, const Vec3& position, const Quat& rotation,
                              Object* parent) = 0;
};

}  // namespace tf
