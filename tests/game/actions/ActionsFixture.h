// Helpers for the player-action tests: fixture scenes by file, run state read through the
// registry dump, presses aimed at scene objects.
#pragma once

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "engine/content/JsonOut.h"
#include "engine/content/Registry.h"
#include "engine/core/Camera.h"
#include "engine/core/ComponentOf.h"
#include "engine/core/World.h"
#include "engine/physics/Physics.h"
#include "support/TestWorld.h"

namespace tf::test {

// Every field of a component, designer and state alike, as the registry dumps it.
inline nlohmann::json dump_of(const Component& c) {
  JsonOut out;
  dump_component(c, out);
  return nlohmann::json::parse(out.str());
}

// A fixture world with the scene file `file` (relative to tests/content) loaded.
struct ActionsWorld : TestWorld {
  explicit ActionsWorld(const std::string& file, Vec3 gravity = {0, -9.81f, 0}) {
    world.set_gravity(gravity);
    std::string err = world.load_scene_file(file);
    if (!err.empty()) throw std::runtime_error(err);
  }
  template <class T>
  T& get(const std::string& name) {
    return component_of<T>(obj(name));
  }
  template <class T>
  nlohmann::json state(const std::string& name, const char* field) {
    return dump_of(get<T>(name)).at(field);
  }
  // Queues a press at the screen point of `target`'s position, seen from the scene's camera.
  void press_on(const std::string& target) {
    Object& cam_obj = *world.find_with_tag("Camera");
    const Camera& cam = *cam_obj.get<Camera>();
    const Input& in = world.input();
    Vec3 s = cam.world_to_screen(obj(target).position(), in.screen_width(), in.screen_height());
    world.input().queue_press({s.x, s.y});
  }
  int sounds(const std::string& needle) { return world.events().count("sound", needle); }
};

}  // namespace tf::test
