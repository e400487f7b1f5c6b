// `tapflight play [SCENE]`: the game in a window (default scene Level1). Without a display it
// says so and plays the level headless by itself instead.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "app/Options.h"

namespace tf {
class World;
}

namespace tf::app {

// Draws `world` offscreen (a hidden GL context; needs a display server) into a PNG file.
std::string screenshot_png(World& world, const std::string& path, int w, int h);

int run_play(const PlayOptions& opts, std::FILE* out, std::FILE* err);

}  // namespace tf::app
