/*
 * Paints shapes given as distance functions into a premultiplied float image, lays out text as a
 * distance field, and encodes the result as PNG. A caller hands a distance function, which can be
 * an sd_ function or a Field from Font::text_field, to fill, glow or shadow. These turn distance
 * into alpha and end in blend, which draws over what is already there, so the order of calls is
 * the stacking order. Colours enter straight, are multiplied by alpha just before blend, and are
 * divided out again in write_png. A Font must have loaded successfully before text is measured or
 * laid out.
 */
#include "Raster.h"

#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>

namespace tf::assetgen {

namespace {

constexpr double kPi = 3.14159265358979323846;

float len(float x, float y) { return std::sqrt(x * x + y * y); }

}  // namespace

Rgba hex(uint32_t rgb, float a) {
  return {((rgb >> 16) & 0xff) / 255.0f, ((rgb >> 8) & 0xff) / 255.0f, (rgb & 0xff) / 255.0f, a};
}

Rgba lerp(Rgba a, Rgba b, float t) {
  t = clamp01(t);
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
          a.a + (b.a - a.a) * t};
}

Rgba with_alpha(Rgba c, float a) { return {c.r, c.g, c.b, a}; }
Rgba lighten(Rgba c, float t) { return lerp(c, {1, 1, 1, c.a}, t); }
Rgba darken(Rgba c, float t) { return lerp(c, {0, 0, 0, c.a}, t); }

float clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }

float smoothstep(float e0, float e1, float x) {
  float t = clamp01((x - e0) / (e1 - e0));
  return t * t * (3 - 2 * t);
}

// ---- distance functions ---------------------------------------------------------------------

float sd_circle(float x, float y, float cx, float cy, float r) { return len(x - cx, y - cy) - r; }

// q is the offset from the centre of the nearest corner's circle, folded into one quadrant. Where
// both parts are negative the length term is 0, and the larger of them measures the depth to the
// nearest straight side.
float sd_round_box(float x, float y, float cx, float cy, float hx, float hy, float r) {
  float qx = std::fabs(x - cx) - hx + r;
  float qy = std::fabs(y - cy) - hy + r;
  return len(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - r;
}

float sd_ellipse(float x, float y, float cx, float cy, float rx, float ry) {
  float px = x - cx, py = y - cy;
  float k0 = len(px / rx, py / ry);
  float k1 = len(px / (rx * rx), py / (ry * ry));
  // At the centre both lengths are 0 and the quotient below would be 0 / 0, so the smaller radius
  // serves as the depth.
  if (k1 < 1e-6f) return -std::min(rx, ry);
  return k0 * (k0 - 1.0f) / k1;
}

float sd_capsule(float x, float y, float ax, float ay, float bx, float by, float r) {
  float px = x - ax, py = y - ay, ex = bx - ax, ey = by - ay;
  float ee = ex * ex + ey * ey;
  float h = ee > 0 ? clamp01((px * ex + py * ey) / ee) : 0.0f;
  return len(px - ex * h, py - ey * h) - r;
}

// Keeps the smallest squared distance over the edges and takes the root once at the end. The sign
// flips at each edge that a horizontal ray crosses, so either winding direction works. v holds x,
// y pairs and must contain at least one.
float sd_polygon(float x, float y, const std::vector<float>& v) {
  const int n = static_cast<int>(v.size() / 2);
  float d = (x - v[0]) * (x - v[0]) + (y - v[1]) * (y - v[1]);
  float s = 1.0f;
  for (int i = 0, j = n - 1; i < n; j = i, ++i) {
    float vix = v[2 * i], viy = v[2 * i + 1], vjx = v[2 * j], vjy = v[2 * j + 1];
    float ex = vjx - vix, ey = vjy - viy;
    float wx = x - vix, wy = y - viy;
    float h = clamp01((wx * ex + wy * ey) / (ex * ex + ey * ey));
    float bx = wx - ex * h, by = wy - ey * h;
    d = std::min(d, bx * bx + by * by);
    bool c1 = y >= viy, c2 = y<vjy, c3 = ex * wy> ey * wx;
    if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
  }
  return s * std::sqrt(d);
}

float sd_star5(float x, float y, float cx, float cy, float r, float rf) {
  const float k1x = 0.809016994375f, k1y = -0.587785252292f;
  const float k2x = -k1x, k2y = k1y;
  float px = std::fabs(x - cx), py = cy - y;  // y up
  // After the fold on x, two mirror folds bring a point from any arm next to the top one, so a
  // single edge has to be measured.
  float d1 = std::max(k1x * px + k1y * py, 0.0f);
  px -= 2 * d1 * k1x;
  py -= 2 * d1 * k1y;
  float d2 = std::max(k2x * px + k2y * py, 0.0f);
  px -= 2 * d2 * k2x;
  py -= 2 * d2 * k2y;
  px = std::fabs(px);
  py -= r;
  // The edge from tip to inner corner is given for a star of radius 1, which is why h runs up to r
  // and not 1. With r = 10 and rf = 0.5 it is (0.294, -0.596), and h = 10 lands on (2.94, 4.05), 5
  // from the centre.
  float bax = rf * -k1y - 0.0f, bay = rf * k1x - 1.0f;
  float h = std::clamp((px * bax + py * bay) / (bax * bax + bay * bay), 0.0f, r);
  float dx = px - bax * h, dy = py - bay * h;
  float sgn = (py * bax - px * bay) < 0 ? -1.0f : 1.0f;
  return len(dx, dy) * sgn;
}

float sd_arc(float x, float y, float cx, float cy, float r, float t, float a0, float a1) {
  const float two_pi = static_cast<float>(2 * kPi);
  float a = std::atan2(cy - y, x - cx);
  float span = std::fmod(a1 - a0, two_pi);
  if (span < 0) span += two_pi;
  // Measuring from a0 and wrapping to 0..2 pi lets an arc cross the atan2 jump at pi. For a0 = 0
  // and a1 = pi / 2, a point straight left has da = pi, beyond the span, and is measured to the
  // end caps.
  float da = std::fmod(a - a0, two_pi);
  if (da < 0) da += two_pi;
  if (da <= span) return std::fabs(len(x - cx, y - cy) - r) - t;
  float e0x = cx + r * std::cos(a0), e0y = cy - r * std::sin(a0);
  float e1x = cx + r * std::cos(a1), e1y = cy - r * std::sin(a1);
  return std::min(len(x - e0x, y - e0y), len(x - e1x, y - e1y)) - t;
}

// ---- image ----------------------------------------------------------------------------------

Image::Image(int w, int h) : w_(w), h_(h), px_(static_cast<size_t>(w) * h * 4, 0.0f) {}

void Image::blend(int i, float r, float g, float b, float a) {
  float* p = &px_[static_cast<size_t>(i) * 4];
  float k = 1.0f - a;
  p[0] = r + p[0] * k;
  p[1] = g + p[1] * k;
  p[2] = b + p[2] * k;
  p[3] = a + p[3] * k;
}

void Image::fill(const Sdf& shape, const Paint& paint) {
  constexpr int S = kSuper;
  constexpr float inv = 1.0f / S;
  for (int j = 0; j < h_; ++j) {
    for (int i = 0; i < w_; ++i) {
      float cx = i + 0.5f, cy = j + 0.5f;
      float d = shape(cx, cy);
      // A pixel's corner is 0.71 from its centre, so beyond a distance of 1 the shape cannot touch
      // it, and below -1 it is wholly covered. A shape function that overstates distance would
      // lose edge pixels here.
      if (d > 1.0f) continue;
      float cov = 1.0f;
      if (d > -1.0f) {
        float sum = 0;
        for (int sy = 0; sy < S; ++sy)
          for (int sx = 0; sx < S; ++sx) {
            float ds = shape(i + (sx + 0.5f) * inv, j + (sy + 0.5f) * inv);
            // Each sample is softened over its own width of a quarter pixel: the term is 1 at ds =
            // -0.125, 0.5 on the edge and 0 at 0.125.
            sum += clamp01(0.5f - ds * S);
          }
        cov = sum / (S * S);
      }
      if (cov <= 0) continue;
      Rgba c = paint(cx, cy);
      float a = clamp01(c.a) * cov;
      if (a <= 0) continue;
      blend(j * w_ + i, c.r * a, c.g * a, c.b * a, a);
    }
  }
}

void Image::fill(const Sdf& shape, Rgba colour) {
  fill(shape, [colour](float, float) { return colour; });
}

void Image::glow(const Sdf& shape, Rgba colour, float radius, float power) {
  layer([&](float x, float y) {
    float d = shape(x, y);
    // max stops the base of pow going negative past radius, where a fractional power would give
    // NaN.
    float k = d <= 0 ? 1.0f : std::pow(std::max(0.0f, 1.0f - d / radius), power);
    return with_alpha(colour, colour.a * k);
  });
}

void Image::shadow(const Sdf& shape, Rgba colour, float radius) {
  layer([&](float x, float y) {
    float d = shape(x, y);
    return with_alpha(colour, colour.a * (1.0f - smoothstep(-radius, radius, d)));
  });
}

void Image::layer(const Paint& paint) {
  for (int j = 0; j < h_; ++j)
    for (int i = 0; i < w_; ++i) {
      Rgba c = paint(i + 0.5f, j + 0.5f);
      float a = clamp01(c.a);
      if (a <= 0) continue;
      blend(j * w_ + i, c.r * a, c.g * a, c.b * a, a);
    }
}

bool Image::write_png(const std::string& path) const {
  const size_t n = static_cast<size_t>(w_) * h_;
  auto q = [](float v) {
    int x = static_cast<int>(std::floor(v * 255.0f + 0.5f));
    return static_cast<unsigned char>(std::clamp(x, 0, 255));
  };
  // Straight colours; pixels whose alpha rounds to 0 take the colour of nearby visible ones.
  std::vector<float> rgb(n * 3, 0.0f);
  std::vector<unsigned char> known(n, 0);
  for (size_t i = 0; i < n; ++i) {
    const float* p = &px_[i * 4];
    // Testing the rounded alpha also keeps the division below away from zero, since what gets
    // through is at least 0.5 / 255.
    if (q(p[3]) == 0) continue;
    for (int c = 0; c < 3; ++c) rgb[i * 3 + c] = std::clamp(p[c] / p[3], 0.0f, 1.0f);
    known[i] = 1;
  }
  // Colour spreads one pixel per pass, so it reaches at most 16 pixels out; anything further stays
  // black with alpha 0.
  for (int pass = 0; pass < 16; ++pass) {
    // Pixels filled in this pass are marked in next alone, so the averages do not depend on the
    // scan order.
    std::vector<unsigned char> next = known;
    bool changed = false;
    for (int j = 0; j < h_; ++j)
      for (int i = 0; i < w_; ++i) {
        size_t k = static_cast<size_t>(j) * w_ + i;
        if (known[k]) continue;
        float s[3] = {0, 0, 0};
        int cnt = 0;
        for (int dy = -1; dy <= 1; ++dy)
          for (int dx = -1; dx <= 1; ++dx) {
            int x = i + dx, y = j + dy;
            if (x < 0 || y < 0 || x >= w_ || y >= h_) continue;
            size_t m = static_cast<size_t>(y) * w_ + x;
            if (!known[m]) continue;
            for (int c = 0; c < 3; ++c) s[c] += rgb[m * 3 + c];
            ++cnt;
          }
        if (cnt == 0) continue;
        for (int c = 0; c < 3; ++c) rgb[k * 3 + c] = s[c] / cnt;
        next[k] = 1;
        changed = true;
      }
    known.swap(next);
    if (!changed) break;
  }
  std::vector<unsigned char> out(n * 4);
  for (size_t i = 0; i < n; ++i) {
    for (int c = 0; c < 3; ++c) out[i * 4 + c] = q(rgb[i * 3 + c]);
    out[i * 4 + 3] = q(px_[i * 4 + 3]);
  }
  return stbi_write_png(path.c_str(), w_, h_, 4, out.data(), w_ * 4) != 0;
}

// ---- text -----------------------------------------------------------------------------------

Field::Field(int w_, int h_, int res_) : w(w_), h(h_), res(res_), d(static_cast<size_t>(w_) * h_) {}

float Field::operator()(float x, float y) const {
  float gx = x * res - 0.5f, gy = y * res - 0.5f;
  float cx = std::clamp(gx, 0.0f, static_cast<float>(w - 1));
  float cy = std::clamp(gy, 0.0f, static_cast<float>(h - 1));
  float beyond = len(gx - cx, gy - cy);
  // The base cell stops at w - 2 so that its right and lower neighbours exist; on the last cell fx
  // becomes 1. The grid must be at least 2 by 2.
  int x0 = std::min(static_cast<int>(cx), w - 2), y0 = std::min(static_cast<int>(cy), h - 2);
  float fx = cx - x0, fy = cy - y0;
  const float* r0 = &d[static_cast<size_t>(y0) * w + x0];
  const float* r1 = r0 + w;
  float v = (r0[0] * (1 - fx) + r0[1] * fx) * (1 - fy) + (r1[0] * (1 - fx) + r1[1] * fx) * fy;
  return (v + beyond) / res;
}

namespace {

// Squared distance transform of one line (Felzenszwalb and Huttenlocher).
void edt_1d(const double* f, int n, double* d, int* v, double* z) {
  // Builds the lower envelope of the parabolas f[q] + (x - q)^2: v lists those that form it, and
  // v[k] is lowest between z[k] and z[k + 1]. z therefore needs n + 1 entries.
  int k = 0;
  v[0] = 0;
  z[0] = -1e30;
  z[1] = 1e30;
  for (int q = 1; q < n; ++q) {
    double s = ((f[q] + double(q) * q) - (f[v[k]] + double(v[k]) * v[k])) / (2.0 * q - 2.0 * v[k]);
    // s is where the new parabola meets the last kept one. If that is no later than the start of
    // the kept one's stretch, it is lowest nowhere and is dropped.
    while (k > 0 && s <= z[k]) {
      --k;
      s = ((f[q] + double(q) * q) - (f[v[k]] + double(v[k]) * v[k])) / (2.0 * q - 2.0 * v[k]);
    }
    ++k;
    v[k] = q;
    z[k] = s;
    z[k + 1] = 1e30;
  }
  k = 0;
  for (int q = 0; q < n; ++q) {
    while (z[k + 1] < q) ++k;
    d[q] = double(q - v[k]) * (q - v[k]) + f[v[k]];
  }
}

// Squared distance of every cell to the nearest cell where `feature` is set.
std::vector<double> edt_2d(const std::vector<unsigned char>& feature, int w, int h) {
  // Large but finite, because subtracting real infinities in edt_1d would give NaN. If no cell is
  // set, the results stay near 1e20.
  const double inf = 1e20;
  std::vector<double> g(static_cast<size_t>(w) * h);
  for (size_t i = 0; i < g.size(); ++i) g[i] = feature[i] ? 0.0 : inf;
  int n = std::max(w, h);
  std::vector<double> f(n), d(n), z(n + 1);
  std::vector<int> v(n);
  // Columns leave squared vertical distances and the row pass adds squared horizontal ones: a
  // nearest cell 3 across and 4 down gives 9 + 16 = 25.
  for (int x = 0; x < w; ++x) {
    for (int y = 0; y < h; ++y) f[y] = g[static_cast<size_t>(y) * w + x];
    edt_1d(f.data(), h, d.data(), v.data(), z.data());
    for (int y = 0; y < h; ++y) g[static_cast<size_t>(y) * w + x] = d[y];
  }
  for (int y = 0; y < h; ++y) {
    double* row = &g[static_cast<size_t>(y) * w];
    std::copy(row, row + w, f.begin());
    edt_1d(f.data(), w, d.data(), v.data(), z.data());
    std::copy(d.begin(), d.begin() + w, row);
  }
  return g;
}

}  // namespace

bool Font::load(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  data_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !data_.empty() && stbtt_InitFont(&info_, data_.data(), 0) != 0;
}

float Font::text_width(const std::string& text, float pixel_height, float tracking) const {
  float scale = stbtt_ScaleForPixelHeight(&info_, pixel_height);
  float w = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    int adv = 0, lsb = 0;
    stbtt_GetCodepointHMetrics(&info_, text[i], &adv, &lsb);
    w += adv * scale;
    // Kerning and tracking belong to the gaps, so the last letter adds neither. text_field moves
    // its pen by the same rule, which keeps the text centred.
    if (i + 1 < text.size()) {
      w += stbtt_GetCodepointKernAdvance(&info_, text[i], text[i + 1]) * scale + tracking;
    }
  }
  return w;
}

Field Font::text_field(const std::string& text, float pixel_height, float cx, float baseline,
                       int img_w, int img_h, float tracking, int res) const {
  const int W = img_w * res, H = img_h * res;
  std::vector<unsigned char> cover(static_cast<size_t>(W) * H, 0);
  const float scale = stbtt_ScaleForPixelHeight(&info_, pixel_height) * res;
  float pen = (cx - text_width(text, pixel_height, tracking) / 2) * res;
  const float base = baseline * res;
  const int base_i = static_cast<int>(std::floor(base));
  const float shift_y = base - base_i;
  std::vector<unsigned char> glyph;
  for (size_t i = 0; i < text.size(); ++i) {
    const int cp = static_cast<unsigned char>(text[i]);
    int adv = 0, lsb = 0;
    stbtt_GetCodepointHMetrics(&info_, cp, &adv, &lsb);
    // The whole cell places the bitmap and the fraction goes to the rasteriser, so spacing is not
    // rounded to cells: a pen of 10.3 gives 10 and 0.3.
    const int pen_i = static_cast<int>(std::floor(pen));
    const float shift_x = pen - pen_i;
    int x0, y0, x1, y1;
    stbtt_GetCodepointBitmapBoxSubpixel(&info_, cp, scale, scale, shift_x, shift_y, &x0, &y0, &x1,
                                        &y1);
    const int gw = x1 - x0, gh = y1 - y0;
    if (gw > 0 && gh > 0) {
      glyph.assign(static_cast<size_t>(gw) * gh, 0);
      stbtt_MakeCodepointBitmapSubpixel(&info_, glyph.data(), gw, gh, gw, scale, scale, shift_x,
                                        shift_y, cp);
      for (int y = 0; y < gh; ++y)
        for (int x = 0; x < gw; ++x) {
          int X = pen_i + x0 + x, Y = base_i + y0 + y;
          if (X < 0 || Y < 0 || X >= W || Y >= H) continue;
          unsigned char& c = cover[static_cast<size_t>(Y) * W + X];
          // Glyph boxes can overlap, and keeping the larger coverage stops one letter's empty
          // corner from erasing another.
          c = std::max(c, glyph[static_cast<size_t>(y) * gw + x]);
        }
    }
    pen += adv * scale;
    if (i + 1 < text.size())
      pen += stbtt_GetCodepointKernAdvance(&info_, cp, static_cast<unsigned char>(text[i + 1])) *
                 scale +
             tracking * res;
  }
  std::vector<unsigned char> inside(cover.size()), outside(cover.size());
  for (size_t i = 0; i < cover.size(); ++i) {
    inside[i] = cover[i] >= 128;
    outside[i] = !inside[i];
  }
  std::vector<double> to_in = edt_2d(inside, W, H), to_out = edt_2d(outside, W, H);
  Field f(W, H, res);
  for (size_t i = 0; i < cover.size(); ++i) {
    // Distances run between cell centres while the edge lies midway, hence the 0.5: neighbours
    // across it get -0.5 and 0.5. Blank text leaves about 1e10 cells everywhere, far outside.
    f.d[i] = inside[i] ? -static_cast<float>(std::sqrt(to_out[i]) - 0.5)
                       : static_cast<float>(std::sqrt(to_in[i]) - 0.5);
  }
  return f;
}

}  // namespace tf::assetgen
