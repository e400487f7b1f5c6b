/*
 * Draws glyphs of a regular and a bold TrueType face into one square atlas as signed distance
 * fields, and lays text out as quads that point into it. layout_text decodes the text, breaks it
 * into lines and asks FontAtlas::glyph for each code point; the first request draws the glyph and
 * later ones find it in the face's cache. Glyphs are made at kBaseSize and scaled, so one entry
 * serves every text size. Fonts must be loaded first, and the rows changed in the atlas are
 * tracked as one range.
 */
#include "Font.h"

#include <algorithm>
#include <cmath>

#include "engine/content/Files.h"

namespace tf::render {

namespace {
bool read_bytes(const std::string& path, std::vector<unsigned char>& out) {
  Result<std::string> data = read_file(path, kNoSizeLimit);
  if (!data) return false;
  out.assign(data.value().begin(), data.value().end());
  return !out.empty();
}
}  // namespace

FontAtlas::FontAtlas(int atlas_size)
    : size_(std::max(64, atlas_size)),
      pixels_(static_cast<std::size_t>(size_) * static_cast<std::size_t>(size_), 0),
      dirty_end_(size_) {}

std::string FontAtlas::load(const std::string& regular_path, const std::string& bold_path) {
  const std::string* paths[2] = {&regular_path, &bold_path};
  for (int i = 0; i < 2; ++i) {
    Face& f = faces_[i];
    f = Face{};
    if (!read_bytes(*paths[i], f.data)) {
      if (i == 1 && faces_[0].ok) {  // no bold face: draw bold text with the regular one
        // Copied because stbtt_InitFont keeps a pointer into the bytes: each face owns the data
        // its info points to.
        f.data = faces_[0].data;
      } else {
        return *paths[i] + ": cannot read the font";
      }
    }
    if (!stbtt_InitFont(&f.info, f.data.data(), stbtt_GetFontOffsetForIndex(f.data.data(), 0)))
      return *paths[i] + ": not a TrueType font";
    f.scale = stbtt_ScaleForMappingEmToPixels(&f.info, kBaseSize);
    int a, d, g;
    stbtt_GetFontVMetrics(&f.info, &a, &d, &g);
    f.ascent = static_cast<float>(a) * f.scale;
    // Negative for the part below the baseline, which is why layout_text subtracts it to get a
    // height.
    f.descent = static_cast<float>(d) * f.scale;
    f.line_gap = static_cast<float>(g) * f.scale;
    f.ok = true;
  }
  reset_atlas();
  return {};
}

void FontAtlas::reset_atlas() {
  std::fill(pixels_.begin(), pixels_.end(), 0);
  shelf_x_ = shelf_y_ = 1;
  shelf_h_ = 0;
  // The cached glyphs must go together with the pixels, as their texture coordinates would point
  // at cleared texels.
  for (Face& f : faces_) f.glyphs.clear();
  dirty_begin_ = 0;
  dirty_end_ = size_;
}

void FontAtlas::mark_rows(int begin, int end) {
  // An empty range is replaced; otherwise the two are merged with whatever lies between, so 10 to
  // 20 and 40 to 50 become 10 to 50.
  if (dirty_end_ <= dirty_begin_) {
    dirty_begin_ = begin;
    dirty_end_ = end;
  } else {
    dirty_begin_ = std::min(dirty_begin_, begin);
    dirty_end_ = std::max(dirty_end_, end);
  }
}

bool FontAtlas::place(int w, int h, int& x, int& y) {
  // Refuses what would not fit even an empty atlas, counting a texel of border on each side: a
  // size of 64 takes at most 62.
  if (w + 2 > size_ || h + 2 > size_) return false;
  // Shelves fill from left to right with a texel between glyphs. In an atlas of 64 with shelf_x_
  // at 50, a glyph 20 wide would need 71, so it opens a new shelf below the tallest glyph of this
  // one.
  if (shelf_x_ + w + 1 > size_) {
    shelf_x_ = 1;
    shelf_y_ += shelf_h_ + 1;
    shelf_h_ = 0;
  }
  if (shelf_y_ + h + 1 > size_) return false;
  x = shelf_x_;
  y = shelf_y_;
  shelf_x_ += w + 1;
  shelf_h_ = std::max(shelf_h_, h);
  return true;
}

FontAtlas::Glyph FontAtlas::glyph(int face, uint32_t cp) {
  Face& f = faces_[face & 1];
  if (!f.ok) return {};
  auto it = f.glyphs.find(cp);
  if (it != f.glyphs.end()) return it->second;
  ++rasterised_;
  Glyph g;
  int cpi = static_cast<int>(cp);
  // A character the font lacks is drawn as U+FFFD, but is cached under the code point that was
  // asked for.
  if (stbtt_FindGlyphIndex(&f.info, cpi) == 0 && cp != 0xFFFD && cp > 32) cpi = 0xFFFD;
  int adv, lsb;
  stbtt_GetCodepointHMetrics(&f.info, cpi, &adv, &lsb);
  g.advance = static_cast<float>(adv) * f.scale;
  int w = 0, h = 0, xo = 0, yo = 0;
  // The field is 128 on the outline and falls by 128 / kPadding a pixel, so it reaches 0 at
  // kPadding pixels outside. Code points up to 32 get an advance but no bitmap.
  unsigned char* sdf = cp > 32 ? stbtt_GetCodepointSDF(&f.info, f.scale, cpi, kPadding, 128,
                                                       128.0f / kPadding, &w, &h, &xo, &yo)
                               : nullptr;
  if (sdf && w > 0 && h > 0) {
    int x = 0, y = 0;
    if (!place(w, h, x, y)) {
      // Full: start over with only what is asked for from now on.
      reset_atlas();
      place(w, h, x, y);
    }
    for (int r = 0; r < h; ++r)
      std::copy(sdf + r * w, sdf + (r + 1) * w, pixels_.begin() + (y + r) * size_ + x);
    mark_rows(y, y + h);
    g.visible = true;
    g.x0 = static_cast<float>(xo);
    g.x1 = static_cast<float>(xo + w);
    // The bitmap offset counts downwards from the baseline and quads count upwards: yo = -30 with
    // h = 40 gives y1 = 30 and y0 = -10.
    g.y1 = static_cast<float>(-yo);
    g.y0 = static_cast<float>(-yo - h);
    const float s = 1.0f / static_cast<float>(size_);
    g.u0 = static_cast<float>(x) * s;
    g.u1 = static_cast<float>(x + w) * s;
    // Bitmap row 0 is the glyph's top: it sits at the atlas row y.
    g.v1 = static_cast<float>(y) * s;
    g.v0 = static_cast<float>(y + h) * s;
  }
  if (sdf) stbtt_FreeSDF(sdf, nullptr);
  return f.glyphs.emplace(cp, g).first->second;
}

float FontAtlas::kerning(int face, uint32_t a, uint32_t b) const {
  const Face& f = faces_[face & 1];
  if (!f.ok) return 0;
  return static_cast<float>(
             stbtt_GetCodepointKernAdvance(&f.info, static_cast<int>(a), static_cast<int>(b))) *
         f.scale;
}

std::vector<uint32_t> decode_utf8(const std::string& s) {
  std::vector<uint32_t> out;
  std::size_t i = 0, n = s.size();
  while (i < n) {
    auto c = static_cast<unsigned char>(s[i]);
    // The leading bits give the length, so 0xE2 starts three bytes; 0 marks a byte that cannot
    // start a sequence.
    int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    uint32_t cp = len == 1 ? c : len == 2 ? (c & 0x1Fu) : len == 3 ? (c & 0x0Fu) : (c & 0x07u);
    bool ok = len > 0 && i + static_cast<std::size_t>(len) <= n;
    for (int k = 1; ok && k < len; ++k) {
      auto cc = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
      if ((cc >> 6) != 2) ok = false;
      cp = (cp << 6) | (cc & 0x3Fu);
    }
    // Skips a single byte so that decoding picks up again at once: the bytes C3 41 give U+FFFD and
    // then "A".
    if (!ok) {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    out.push_back(cp);
    i += static_cast<std::size_t>(len);
  }
  return out;
}

std::vector<TextQuad> layout_text(FontAtlas& atlas, const std::string& text, int face, float px,
                                  int alignment, float x, float y, float w, float h) {
  std::vector<TextQuad> out;
  if (!atlas.loaded() || px <= 0 || text.empty()) return out;
  const float k = px / FontAtlas::kBaseSize;
  std::vector<uint32_t> cps = decode_utf8(text);

  // Break into lines: explicit newlines, then word wrap to the width.
  struct Line {
    std::size_t begin, end;  // code point range
    float width;             // pixels
  };
  std::vector<Line> lines;
  auto advance_of = [&](std::size_t i) {
    float a = atlas.glyph(face, cps[i]).advance;
    if (i + 1 < cps.size()) a += atlas.kerning(face, cps[i], cps[i + 1]);
    return a * k;
  };
  std::size_t start = 0;
  // The test includes the size itself, so that a text ending in a newline gets its empty last
  // line.
  while (start <= cps.size()) {
    std::size_t end = start;
    while (end < cps.size() && cps[end] != '\n') ++end;
    // Wrap [start, end).
    std::size_t ls = start;
    float width = 0;
    std::size_t last_space = std::string::npos;
    float width_at_space = 0;
    for (std::size_t i = start; i < end; ++i) {
      float a = advance_of(i);
      if (cps[i] == ' ') {
        last_space = i;
        // Measured before the space is added, so a line broken here is aligned without it.
        width_at_space = width;
      }
      // i > ls keeps at least one code point on each line, however narrow the box; a width of 0 or
      // less turns wrapping off.
      if (width + a > w && i > ls && w > 0) {
        if (last_space != std::string::npos && last_space > ls) {
          // With advances of 10 and a width of 45, "aa bb" overflows at the last b: the line "aa"
          // is stored with width 20, and the new one starts after the space with the first b
          // measured again.
          lines.push_back({ls, last_space, width_at_space});
          ls = last_space + 1;
          width = 0;
          for (std::size_t j = ls; j < i; ++j) width += advance_of(j);
        } else {
          lines.push_back({ls, i, width});
          ls = i;
          width = 0;
        }
        last_space = std::string::npos;
      }
      width += a;
    }
    lines.push_back({ls, end, width});
    if (end >= cps.size()) break;
    start = end + 1;
  }

  const float line_h = atlas.line_height(face) * k;
  const float asc = atlas.ascent(face) * k, desc = atlas.descent(face) * k;
  // From the ascent of the first line to the descent of the last, centred in the box. With asc 8,
  // desc -2 and line_h 12, two lines make 22; in a box from 0 to 40 the baselines fall at 23 and
  // 11.
  float block_h = line_h * static_cast<float>(lines.size() - 1) + (asc - desc);
  float baseline = y + h * 0.5f + block_h * 0.5f - asc;
  for (const Line& l : lines) {
    // 0 aligns left, 2 right, and any other value centres the line.
    float pen = alignment == 0 ? x : alignment == 2 ? x + w - l.width : x + (w - l.width) * 0.5f;
    for (std::size_t i = l.begin; i < l.end; ++i) {
      const FontAtlas::Glyph g = atlas.glyph(face, cps[i]);
      if (g.visible)
        out.push_back({pen + g.x0 * k, baseline + g.y0 * k, pen + g.x1 * k, baseline + g.y1 * k,
                       g.u0, g.v0, g.u1, g.v1});
      pen += advance_of(i);
    }
    baseline -= line_h;
  }
  return out;
}

}  // namespace tf::render
