// Signed-distance glyphs of the DejaVu fonts (regular and bold) in one single-channel atlas,
// rasterised with stb_truetype on first use, and text layout in screen pixels. Glyphs are
// rasterised once at a base size and scaled: every text size of a face shares them.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "stb_truetype.h"

namespace tf::render {

// The faces texts are drawn with, paths relative to the content directory.
inline constexpr const char* kFontRegular = "fonts/DejaVuSans.ttf";
inline constexpr const char* kFontBold = "fonts/DejaVuSans-Bold.ttf";

class FontAtlas {
 public:
  static constexpr int kDefaultSize = 2048;  // atlas pixels per side
  static constexpr float kBaseSize = 48;     // em size in pixels the glyphs are rasterised at
  static constexpr int kPadding = 8;         // distance field reach, pixels at the base size
  // The field's value (0..1; 128/255 on the outline of a letter, higher inside) changes by
  // this much per base-size pixel, down to 0 at kPadding outside.
  static constexpr float kFieldPerPixel = 128.0f / kPadding / 255;

  explicit FontAtlas(int atlas_size = kDefaultSize);
  int size() const { return size_; }

  // Loads the two faces (a missing bold face falls back to the regular one); returns an error
  // text, empty on success.
  std::string load(const std::string& regular_path, const std::string& bold_path);
  bool loaded() const { return faces_[0].ok; }

  struct Glyph {
    // Box of the distance-field bitmap relative to the pen on the baseline, base-size pixels,
    // y up; empty for blanks.
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
    float advance = 0;
    bool visible = false;
  };
  // Rasterises the glyph on first use. When the atlas is full it starts over.
  Glyph glyph(int face, uint32_t codepoint);
  // Glyphs rasterised so far (each first use of a face's codepoint).
  int rasterised() const { return rasterised_; }
  float kerning(int face, uint32_t a, uint32_t b) const;  // base-size pixels
  float ascent(int face) const { return faces_[face].ascent; }
  float descent(int face) const { return faces_[face].descent; }  // negative
  float line_height(int face) const {
    return faces_[face].ascent - faces_[face].descent + faces_[face].line_gap;
  }

  // Atlas pixels (one byte each, row 0 at v = 0) and the rows changed since the last
  // mark_clean(): [dirty_begin, dirty_end).
  const std::vector<uint8_t>& pixels() const { return pixels_; }
  bool dirty() const { return dirty_end_ > dirty_begin_; }
  int dirty_begin() const { return dirty_begin_; }
  int dirty_end() const { return dirty_end_; }
  void mark_clean() { dirty_begin_ = dirty_end_ = 0; }

 private:
  struct Face {
    bool ok = false;
    std::vector<unsigned char> data;
    stbtt_fontinfo info{};
    float scale = 1, ascent = 0, descent = 0, line_gap = 0;
    std::unordered_map<uint32_t, Glyph> glyphs;
  };
  bool place(int w, int h, int& x, int& y);
  void reset_atlas();

  Face faces_[2];
  int size_;
  std::vector<uint8_t> pixels_;
  int shelf_x_ = 1, shelf_y_ = 1, shelf_h_ = 0;
  int dirty_begin_ = 0, dirty_end_ = 0;
  int rasterised_ = 0;
  void mark_rows(int begin, int end);
};

// Decodes UTF-8 (invalid bytes become U+FFFD).
std::vector<uint32_t> decode_utf8(const std::string& s);

struct TextQuad {
  float x0, y0, x1, y1;  // screen pixels, y up
  float u0, v0, u1, v1;
};

// Lays `text` out in the rectangle (x, y, w, h; pixels, y up) at an em size of `px` pixels:
// lines break at '\n' and wrap at word boundaries to the width; `alignment` 0 left, 1 centre,
// 2 right; the block is centred vertically.
std::vector<TextQuad> layout_text(FontAtlas& atlas, const std::string& text, int face, float px,
                                  int alignment, float x, float y, float w, float h);

}  // namespace tf::render
