// Shared pieces of the render tests: a display server (Xvfb, started when DISPLAY is unset),
// one hidden GL context with an offscreen renderer, and a world with the engine's types and
// the render fixtures' content directory.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/content/Content.h"
#include "engine/content/Registry.h"
#include "engine/core/World.h"
#include "engine/render/Renderer.h"

namespace tf::test {

// The offscreen renderer, or null with `why` set when no display or GL context is available.
Renderer* gl_renderer(std::string& why);

// Skips the calling test when there is no renderer.
#define TF_REQUIRE_RENDERER(r)                                     \
  std::string tf_why_;                                             \
  ::tf::Renderer* r = ::tf::test::gl_renderer(tf_why_);            \
  if (!r) GTEST_SKIP() << "no OpenGL ES 3.0 context: " << tf_why_; \
  r->reset()

// Registry of the engine's component types and the fixtures' content (tests/render/content).
Content& render_content();

// The game's own content (content/) with every game type.
Content& game_render_content();

struct RenderWorld {
  RenderWorld();
  World world;
  // Sets the input's screen size, draws and reads back.
  Pixels draw(Renderer& r, int w, int h);
};

// Plays `frames` frames of 1/60 s with `r` attached (particles and poses advance as in the
// window), then draws `world` at w x h pixels and reads the picture back.
Pixels play_and_draw(Renderer& r, World& world, int frames, int w, int h);

// The pixel at fraction (fx, fy) of the named UI object's rectangle on a w x h screen.
std::array<uint8_t, 4> ui_pixel(const Pixels& p, World& world, const char* name, float fx = 0.5f,
                                float fy = 0.5f);

// Where test pictures go (the build directory); created on first use.
std::string output_path(const std::string& file);

}  // namespace tf::test
