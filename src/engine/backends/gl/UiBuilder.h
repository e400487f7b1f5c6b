// The UI as screen-space triangles: every element of engine::ui_draw_order, laid out with
// RectTransform::screen_rect (the same rectangles the press hit test uses).
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/Assets.h"
#include "engine/core/Math.h"

namespace tf {
class World;
}

namespace tf::render {

class FontAtlas;

struct UiVertex {
  float x, y;  // screen pixels, y up
  float u, v;
  float r, g, b, a;
  float kind;  // 0 image (sprite texture), 1 distance-field text (font atlas)
};

struct UiDraw {
  uint32_t texture = 0;  // from the sprite lookup; 0 = plain white
  int first = 0;         // vertex range, triangles
  int count = 0;
};

struct UiList {
  std::vector<UiVertex> vertices;
  std::vector<UiDraw> draws;
  int elements = 0;  // images and texts drawn
  // An opaque image covers the whole screen: the 3D picture and the elements under it are
  // hidden and left out.
  bool covers_screen = false;
  void clear() {
    vertices.clear();
    draws.clear();
    elements = 0;
    covers_screen = false;
  }
};

// Texture for an image's sprite (0 = none: white).
using SpriteLookup = std::function<uint32_t(const SpriteRef&)>;

// Builds the UI of `world` for a w x h screen. `font` may be null (texts are skipped).
void build_ui(World& world, float w, float h, FontAtlas* font, const SpriteLookup& sprite,
              UiList& out);

// The filled part of a unit rectangle as a triangle fan (first point the centre) for a radial
// fill of `amount` (0..1) starting at the top and turning clockwise.
std::vector<Vec2> radial_fill_fan(float amount);

}  // namespace tf::render
