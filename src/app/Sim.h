// `tapflight sim`: loads a scene headless, plays a script of steps, prints JSON lines.
#pragma once

#include <cstdio>
#include <string>

#include "app/Options.h"

namespace tf::app {

// Runs the scripted simulation; dump lines go to `out`, messages to `err`. Returns the exit
// code (kExitOk, kExitContent when a scene fails to load, kExitUsage for a bad script).
int run_sim(const SimOptions& opts, std::FILE* out, std::FILE* err);

}  // namespace tf::app
