// `tapflight sim`: loads a scene headless, plays a script of steps, prints JSON lines.
#pragma once

#include <cstdio>
#include <string>

#include "app/Options.h"

namespace tf {
class Content;
class World;
}  // namespace tf

namespace tf::app {

// Runs the scripted simulation; dump lines go to `out`, messages to `err`. Returns the exit
// code (kExitOk, kExitContent when a scene fails to load, kExitUsage for a bad script).
int run_sim(const SimOptions& opts, std::FILE* out, std::FILE* err);

// Loads the starting scene of a command into `world`: a name of the content index, or a scene
// file ending in .json (looked for relative to the working directory, then to the content
// directory). `label` receives the scene's name for dumps. Returns the loader's message, empty
// on success.
std::string load_start_scene(World& world, Content& content, const std::string& scene,
                             std::string& label);

}  // namespace tf::app
