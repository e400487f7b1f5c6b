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
  // Outline runs: how far the outline reaches out of the letters, in the distance field's
  // units (see FontAtlas::kFieldPerPixel); 0 elsewhere.
  float reach = 0;
};

// What a run of UI triangles samples, and so which program draws it.
enum class UiKind : uint8_t {
  Plain,    // the vertex colour alone (no sprite, or a sprite of one colour)
  Image,    // the sprite texture times the vertex colour
  Text,     // the font atlas's distance field, in the vertex colour
  Outline,  // a band around the letters of the distance field, in the vertex colour
};

struct UiDraw {
  UiKind kind = UiKind::Plain;
  uint32_t texture = 0;  // Image: from the sprite lookup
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
  // Plain translucent images over the whole screen drawn before any other element, folded
  // into one layer that is applied as the 3D picture is copied to the screen (no triangles):
  // the picture becomes picture * tint_keep + tint (rgb, premultiplied). Without any:
  // tint 0 and tint_keep 1.
  Color tint{0, 0, 0, 0};
  float tint_keep = 1;
  void clear() {
    vertices.clear();
    draws.clear();
    elements = 0;
    covers_screen = false;
    tint = {0, 0, 0, 0};
    tint_keep = 1;
  }
};

// What an image's sprite is drawn with.
struct UiSprite {
  uint32_t texture = 0;  // 0: none (white)
  // The texture's texels are all this colour (0..1): it is drawn as that colour, unsampled.
  bool solid = false;
  Color color{1, 1, 1, 1};
};
using SpriteLookup = std::function<UiSprite(const SpriteRef&)>;

// Builds the UI of `world` for a w x h screen. `font` may be null (texts are skipped).
void build_ui(World& world, float w, float h, FontAtlas* font, const SpriteLookup& sprite,
              UiList& out);

// The filled part of a unit rectangle as a triangle fan (first point the centre) for a radial
// fill of `amount` (0..1) starting at the top and turning clockwise.
std::vector<Vec2> radial_fill_fan(float amount);

}  // namespace tf::render
