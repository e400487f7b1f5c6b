// Sprite rasteriser: signed-distance shapes painted with supersampled coverage into an RGBA
// float image, text outlines from stb_truetype turned into distance fields, PNG output.
//
// Coordinates are pixels, origin at the top-left corner, y down; a pixel's centre is at
// (i + 0.5, j + 0.5). A distance function returns the signed distance in pixels to the shape's
// edge: negative inside, positive outside. Colours are sRGB with straight alpha, 0..1.
#pragma once

#include <stb_truetype.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace tf::assetgen {

struct Rgba {
  float r = 0, g = 0, b = 0, a = 0;
};

// 0xRRGGBB with the given alpha.
Rgba hex(uint32_t rgb, float a = 1.0f);
Rgba lerp(Rgba a, Rgba b, float t);  // t clamped to 0..1
Rgba with_alpha(Rgba c, float a);
Rgba lighten(Rgba c, float t);  // towards white by t
Rgba darken(Rgba c, float t);   // towards black by t

using Sdf = std::function<float(float x, float y)>;
using Paint = std::function<Rgba(float x, float y)>;

float clamp01(float v);
float smoothstep(float e0, float e1, float x);

// ---- distance functions (exact or a lower bound of the distance) ---------------------------
float sd_circle(float x, float y, float cx, float cy, float r);
// Box centred at (cx, cy) with half sizes (hx, hy) and corner radius r.
float sd_round_box(float x, float y, float cx, float cy, float hx, float hy, float r);
// Ellipse (approximate distance, good near the edge).
float sd_ellipse(float x, float y, float cx, float cy, float rx, float ry);
// Capsule: segment (ax, ay)-(bx, by) with radius r.
float sd_capsule(float x, float y, float ax, float ay, float bx, float by, float r);
// Closed polygon with vertices in order.
float sd_polygon(float x, float y, const std::vector<float>& xy);
// Five-pointed star, one point up; r outer radius, rf the inner radius as a fraction of r.
float sd_star5(float x, float y, float cx, float cy, float r, float rf);
// Arc of a ring around (cx, cy) with radius r and half thickness t, with round caps, running
// counter-clockwise from angle a0 to a1 (radians; 0 points along +x, pi/2 straight up).
float sd_arc(float x, float y, float cx, float cy, float r, float t, float a0, float a1);

// ---- image ----------------------------------------------------------------------------------
class Image {
 public:
  Image(int w, int h);
  int width() const { return w_; }
  int height() const { return h_; }

  // Composites `paint` over the image where `shape` is negative, anti-aliased with
  // kSuper x kSuper samples per edge pixel. The paint is evaluated at the pixel centre.
  void fill(const Sdf& shape, const Paint& paint);
  void fill(const Sdf& shape, Rgba colour);
  // Composites a soft halo of `colour` around the shape: full alpha at distance <= 0, falling
  // to 0 at distance `radius`, with the falloff curve (1 - d / radius) ^ power.
  void glow(const Sdf& shape, Rgba colour, float radius, float power = 2.0f);
  // Soft shadow: alpha falls from `colour.a` at distance -radius to 0 at +radius.
  void shadow(const Sdf& shape, Rgba colour, float radius);
  // Composites a layer computed per pixel centre (its alpha is the coverage).
  void layer(const Paint& paint);
  // Writes an 8-bit RGBA PNG (straight alpha). Fully transparent pixels take the colour of
  // nearby visible ones, so that bilinear filtering at shape edges does not pull in black.
  // Returns false on a write error.
  bool write_png(const std::string& path) const;

  static constexpr int kSuper = 4;

 private:
  void blend(int i, float r, float g, float b, float a);  // premultiplied over
  int w_, h_;
  std::vector<float> px_;
};

// ---- text -----------------------------------------------------------------------------------
// A signed distance field sampled on a grid `res` times finer than the image's pixels.
struct Field {
  Field(int w, int h, int res);
  // Signed distance in image pixels at image point (x, y), bilinear between grid samples;
  // outside the grid, the edge value plus the distance to the grid.
  float operator()(float x, float y) const;

  int w, h, res;         // grid size in cells, cells per image pixel
  std::vector<float> d;  // row-major, in cells
};

class Font {
 public:
  Font() = default;
  Font(const Font&) = delete;  // the font info points into the font's own data
  Font& operator=(const Font&) = delete;
  bool load(const std::string& path);
  // Lays out `text` at `pixel_height` (the font's ascent-to-descent height), centred on cx,
  // with its baseline at `baseline`, in an image of img_w x img_h pixels. `tracking` adds
  // pixels between letters. Returns the text's distance field at `res` samples per pixel.
  Field text_field(const std::string& text, float pixel_height, float cx, float baseline, int img_w,
                   int img_h, float tracking = 0, int res = 4) const;
  // Width in pixels of `text` as text_field lays it out.
  float text_width(const std::string& text, float pixel_height, float tracking = 0) const;

 private:
  std::vector<unsigned char> data_;
  stbtt_fontinfo info_{};  // points into data_
};

}  // namespace tf::assetgen
