// The runner's output: dump lines and the closing line, JSON with a stable key order and float
// formatting (JsonOut), so two runs of the same scene, seed and script compare byte for byte.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace tf {
class Object;
class World;
}  // namespace tf

namespace tf::app {

// Every object of the scene with its key in dumps, in creation order. The key is the object's
// path ("Canvas/HUD/Bar"); the N-th object (N >= 2) sharing a path gets "path#N".
std::vector<std::pair<Object*, std::string>> object_keys(const World& w);

// The object named by `text`: a dump key (path, or path#N), else the first object in creation
// order whose name is `text`. Null when there is none.
Object* find_object(const World& w, const std::string& text);

struct DumpRequest {
  bool all_objects = true;
  std::vector<std::string> objects;  // names, paths or keys, when not all_objects
  bool fields = true;                // false: components show type and enabled flag only
};

// One dump line (no newline). Takes the world's new events. `scene` names the scene when the
// world has no name for it (a file loaded from outside the content directory).
std::string dump_line(World& w, const DumpRequest& req, const std::string& scene);

// The closing line {"end": {...}}.
std::string end_line(const World& w, const std::string& scene);

// The scene as dumps name it.
std::string scene_label(const World& w, const std::string& fallback);

}  // namespace tf::app
