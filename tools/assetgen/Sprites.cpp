// Sprite recipes. Sizes are pixels at the 1080 x 1920 reference UI resolution.
#include <algorithm>
#include <cmath>
#include <string>

#include "Assets.h"

namespace tf::assetgen {

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kDeg = kPi / 180.0f;

// ---- shape and paint combinators ------------------------------------------------------------

Sdf circle(float cx, float cy, float r) {
  // All the combinators below share one convention: a shape is a function that is negative inside,
  // zero on the outline and positive outside. Parameters are captured by value so the returned
  // function can outlive this call.
  return [=](float x, float y) { return sd_circle(x, y, cx, cy, r); };
}
Sdf rbox(float cx, float cy, float hx, float hy, float r) {
  return [=](float x, float y) { return sd_round_box(x, y, cx, cy, hx, hy, r); };
}
Sdf capsule(float ax, float ay, float bx, float by, float r) {
  return [=](float x, float y) { return sd_capsule(x, y, ax, ay, bx, by, r); };
}
Sdf ellipse(float cx, float cy, float rx, float ry) {
  return [=](float x, float y) { return sd_ellipse(x, y, cx, cy, rx, ry); };
}
Sdf polygon(std::vector<float> xy, float round = 0) {
  // Subtracting `round` pushes the outline outwards, so the finished shape is larger than its
  // corner points. The warning triangle has its apex at y = 30 with a rounding of 12, and so
  // reaches up to y = 18.
  return [xy = std::move(xy), round](float x, float y) { return sd_polygon(x, y, xy) - round; };
}
Sdf star(float cx, float cy, float r, float rf = 0.45f, float round = 0) {
  return [=](float x, float y) { return sd_star5(x, y, cx, cy, r, rf) - round; };
}
Sdf arc(float cx, float cy, float r, float t, float a0_deg, float a1_deg) {
  return [=](float x, float y) { return sd_arc(x, y, cx, cy, r, t, a0_deg * kDeg, a1_deg * kDeg); };
}
Sdf unite(Sdf a, Sdf b) {
  return
      [a = std::move(a), b = std::move(b)](float x, float y) { return std::min(a(x, y), b(x, y)); };
}
Sdf unite(std::vector<Sdf> parts) {
  return [parts = std::move(parts)](float x, float y) {
    // A huge starting distance means an empty list yields a shape that is outside everywhere.
    float d = 1e9f;
    for (const Sdf& p : parts) d = std::min(d, p(x, y));
    return d;
  };
}
Sdf inter(Sdf a, Sdf b) {
  // The larger value is negative only where both shapes are. Its sign is exact, but near corners
  // its size is only an approximate distance, so growing or stroking the result can differ a
  // little from a true offset.
  return
      [a = std::move(a), b = std::move(b)](float x, float y) { return std::max(a(x, y), b(x, y)); };
}
Sdf cut(Sdf a, Sdf b) {
  return [a = std::move(a), b = std::move(b)](float x, float y) {
    // Negating b turns it inside out, so this keeps the part of a that lies outside b.
    return std::max(a(x, y), -b(x, y));
  };
}
Sdf grow(Sdf a, float r) {
  return [a = std::move(a), r](float x, float y) { return a(x, y) - r; };
}
Sdf stroke(Sdf a, float half) {
  // The band reaches `half` to each side of the outline, so its full width is twice that. To keep
  // a band inside a shape, callers shrink the shape by `half` first, as in stroke(grow(body, -3),
  // 3).
  return [a = std::move(a), half](float x, float y) { return std::fabs(a(x, y)) - half; };
}
Sdf shift(Sdf a, float dx, float dy) {
  // The sample point moves the opposite way to the shape: reading a at x - dx makes it appear dx
  // further right.
  return [a = std::move(a), dx, dy](float x, float y) { return a(x - dx, y - dy); };
}
// Mirror left-right about x = cx.
Sdf mirror_x(Sdf a, float cx) {
  // With cx = 80, the pixel at x = 90 reads the shape at x = 70.
  return [a = std::move(a), cx](float x, float y) { return a(2 * cx - x, y); };
}

// Vertical gradient through colour stops at the given y positions.
Paint vgrad(std::vector<std::pair<float, Rgba>> stops) {
  return [stops = std::move(stops)](float, float y) {
    // The list must not be empty and its positions must rise. Above the first stop and below the
    // last one the end colours simply continue.
    if (y <= stops.front().first) return stops.front().second;
    for (size_t i = 1; i < stops.size(); ++i)
      if (y <= stops[i].first) {
        // Reached only when y lies past the previous stop and not past this one, so the divisor is
        // above zero even if two stops share a position. For stops at 6 and 50, y = 28 gives t =
        // 0.5.
        float t = (y - stops[i - 1].first) / (stops[i].first - stops[i - 1].first);
        return lerp(stops[i - 1].second, stops[i].second, smoothstep(0, 1, t));
      }
    return stops.back().second;
  };
}
Paint vgrad(float y0, Rgba c0, float y1, Rgba c1) { return vgrad({{y0, c0}, {y1, c1}}); }

// Deterministic per-pixel hash in -0.5..0.5, used as dither before 8-bit rounding.
float dither(int x, int y, uint32_t seed) {
  // Unsigned arithmetic wraps by definition, so the same pixel and seed give the same value on
  // every platform.
  uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u +
               seed * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  h ^= h >> 16;
  return (h & 0xffff) / 65535.0f - 0.5f;
}

const Rgba kWhite = hex(0xffffff);

// ---- shared pieces --------------------------------------------------------------------------

// A glossy round button of radius r centred on (cx, cy): shadow, a darker lip under the body,
// a vertical body gradient, a bevelled rim and a gloss cap on the upper half.
void round_button(Image& im, float cx, float cy, float r, Rgba base) {
  // The layers are painted from back to front, and each one covers part of the one before, so the
  // order of the fills cannot be changed freely. Every measure is a fraction of r, which lets the
  // same button be drawn at any size.
  const float lip = r * 0.06f;
  im.shadow(circle(cx, cy + lip * 1.6f, r), hex(0x000000, 0.35f), r * 0.09f);
  im.fill(circle(cx, cy + lip, r), darken(base, 0.45f));
  // Raising the centre and shrinking the radius by the same half lip keeps the top edge at cy - r.
  // The bottom edge ends at cy + r - lip, so a crescent twice the lip high shows beneath it, about
  // 10 px on a 192 px button.
  Sdf body = circle(cx, cy - lip * 0.5f, r - lip * 0.5f);
  const float top = cy - r, bottom = cy + r;
  im.fill(body, vgrad({{top, lighten(base, 0.35f)}, {cy, base}, {bottom, darken(base, 0.22f)}}));
  // Bevel: a light inner rim on the top, fading out towards the bottom.
  im.fill(inter(body, stroke(grow(body, r * 0.035f), r * 0.03f)),
          vgrad(top, hex(0xffffff, 0.55f), bottom, hex(0xffffff, 0.0f)));
  // Reflected light along the lower edge.
  im.fill(inter(grow(body, -r * 0.05f),
                cut(circle(cx, cy + r * 0.1f, r * 0.82f), circle(cx, cy - r * 0.02f, r * 0.84f))),
          hex(0xffffff, 0.12f));
  // Gloss cap.
  Sdf cap = inter(grow(body, -r * 0.07f), ellipse(cx, cy - r * 0.42f, r * 0.78f, r * 0.5f));
  im.fill(cap, vgrad(top, hex(0xffffff, 0.55f), cy, hex(0xffffff, 0.04f)));
}

// A white icon with a soft shadow in the button's dark tone.
void icon(Image& im, const Sdf& shape, Rgba base, float r) {
  // The shadow goes first, moved down, so the white shape hides all of it but the lower edge.
  im.fill(shift(shape, 0, r * 0.04f), with_alpha(darken(base, 0.55f), 0.45f));
  // The gradient runs over the height of the whole image, not of the shape, so separate parts
  // drawn by several calls are shaded alike.
  im.fill(shape, vgrad(0, kWhite, static_cast<float>(im.height()), hex(0xe4ecf7)));
}

// A filled five-pointed star, lit (gold, glossy, glowing) or dim (an inset dark shape).
void medal_star(Image& im, float cx, float cy, float r, bool lit) {
  Sdf s = star(cx, cy, r, 0.5f, r * 0.06f);
  if (lit) {
    im.glow(s, hex(0xfff6b0, 0.55f), r * 0.35f, 2.0f);
    // The dark border is the same star grown by 9 percent of r. The face painted next leaves just
    // the rim visible.
    im.fill(grow(s, r * 0.09f), hex(0xa34a00));
    im.fill(
        s,
        vgrad({{cy - r, hex(0xfffbd0)}, {cy - r * 0.1f, hex(0xffd84a)}, {cy + r, hex(0xff9800)}}));
    // Facet: the left half a little lighter.
    im.fill(inter(s, [=](float x, float) { return x - cx; }), hex(0xffffff, 0.16f));
    // Shrinking the star before the intersection keeps the highlight clear of the edge.
    im.fill(inter(grow(s, -r * 0.1f), ellipse(cx - r * 0.1f, cy - r * 0.35f, r * 0.55f, r * 0.32f)),
            hex(0xffffff, 0.45f));
  } else {
    im.fill(shift(s, 0, r * 0.05f), hex(0x7fa0ff, 0.45f));  // lit lower edge of the recess
    im.fill(s, vgrad(cy - r, hex(0x050c2a, 0.85f), cy + r, hex(0x142457, 0.85f)));
  }
}

// ---- sprites --------------------------------------------------------------------------------

Image white() {
  Image im(8, 8);
  im.layer([](float, float) { return kWhite; });
  return im;
}

// Energy bar frame, 736 x 104: a white glossy capsule around a dark track. The track (the place
// for bar_fill.png, 692 x 68) is centred.
Image bar_frame() {
  Image im(736, 104);
  const float cx = 368, cy = 50, hx = 356, hy = 44;
  Sdf outer = rbox(cx, cy, hx, hy, hy);
  // The shadow is painted first and 4 px lower, so it shows mainly along the bottom of the frame.
  im.shadow(shift(outer, 0, 4), hex(0x000000, 0.4f), 6);
  im.fill(grow(outer, 3), hex(0x1c2340));
  im.fill(outer, vgrad({{cy - hy, hex(0xffffff)}, {cy, hex(0xe6ecf7)}, {cy + hy, hex(0xaab6cc)}}));
  // Covers x 22 to 714 and y 16 to 84, the same 692 x 68 size that bar_fill draws. Changing one
  // means changing the other.
  Sdf track = rbox(cx, cy, 346, 34, 34);
  im.fill(grow(track, 2), hex(0x7c89a6));
  im.fill(track, vgrad(cy - 34, hex(0x0b1024, 0.92f), cy + 34, hex(0x1d2648, 0.85f)));
  // Inner shadow along the top of the track.
  im.fill(cut(track, shift(track, 0, 7)), hex(0x000000, 0.35f));
  // Gloss on the rim.
  im.fill(inter(cut(outer, grow(track, 2)), rbox(cx, cy - 30, hx - 20, 12, 12)),
          hex(0xffffff, 0.7f));
  return im;
}

// Energy bar fill, 692 x 68, filled left to right: a green capsule with stripes and gloss.
Image bar_fill() {
  Image im(692, 68);
  const float cx = 346, cy = 34, hx = 346, hy = 34;
  Sdf body = rbox(cx, cy, hx, hy, hy);
  im.fill(body, [&](float x, float y) {
    Rgba top = lerp(hex(0xd8ff6a), hex(0x9dffb0), x / 692);
    Rgba mid = lerp(hex(0x5fe03a), hex(0x1fe07a), x / 692);
    Rgba bot = lerp(hex(0x1e9a26), hex(0x0a9a5a), x / 692);
    // The colour is blended twice: left to right for each of three tones, then top to middle or
    // middle to bottom. Dividing by cy works in both halves because cy is half the height.
    return y < cy ? lerp(top, mid, (y - 0) / cy) : lerp(mid, bot, (y - cy) / cy);
  });
  // Diagonal stripes.
  im.fill(inter(grow(body, -1),
                [](float x, float y) {
                  // std::fmod keeps the sign of its first argument, so 4400, exactly 100 periods,
                  // holds the sum positive without moving the pattern.
                  float u = std::fmod(x + y + 4400.0f, 44.0f);
                  // Negative while u is within 9 of 22, so stripes cover 18 px of every 44 along a
                  // row. A sum x + y of 22 lies in the middle of a stripe, and a sum of 0 lies
                  // between two.
                  return std::fabs(u - 22.0f) - 9.0f;
                }),
          hex(0xffffff, 0.13f));
  // Darker lower edge and a light inner rim.
  im.fill(inter(body, cut(body, shift(body, 0, -6))), hex(0x0a5a1a, 0.3f));
  im.fill(inter(body, stroke(grow(body, 1.5f), 1.5f)), hex(0xffffff, 0.25f));
  // Gloss band.
  Sdf gloss = inter(grow(body, -4), rbox(cx, 19, hx - 16, 10, 10));
  im.fill(gloss, vgrad(9, hex(0xffffff, 0.65f), 29, hex(0xffffff, 0.12f)));
  return im;
}

Image button(Rgba base, const std::function<Sdf(float cx, float cy, float r)>& glyph,
             int size = 192) {
  Image im(size, size);
  // The centre sits 1.5 percent above the middle to leave room below for the lip and the shadow.
  // At size 192 this gives cy = 93.12 and r = 82.56. Glyphs receive the same centre and radius, so
  // they scale along with the button.
  const float cx = size / 2.0f, cy = size / 2.0f - size * 0.015f, r = size * 0.43f;
  round_button(im, cx, cy, r, base);
  icon(im, glyph(cx, cy, r), base, r);
  return im;
}

Sdf pause_glyph(float cx, float cy, float r) {
  return unite(rbox(cx - 0.2f * r, cy, 0.1f * r, 0.34f * r, 0.06f * r),
               rbox(cx + 0.2f * r, cy, 0.1f * r, 0.34f * r, 0.06f * r));
}

Sdf play_glyph(float cx, float cy, float r) {
  const float k = r;
  // The corners reach further right than left, yet their average x is only 0.013 r from cx, so the
  // triangle looks centred.
  return polygon({cx - 0.2f * k, cy - 0.32f * k, cx + 0.36f * k, cy, cx - 0.2f * k, cy + 0.32f * k},
                 0.07f * k);
}

Sdf restart_glyph(float cx, float cy, float r) {
  const float R = 0.33f * r, t = 0.085f * r;
  // Must match the first angle of the arc below, or the arrow head comes loose from the ring. The
  // arc spans 295 degrees and leaves a 65 degree gap for the head to point into.
  const float a_end = 100 * kDeg;
  Sdf ring = arc(cx, cy, R, t, 100, 395);
  // Arrow head at the 105 degree end, pointing clockwise.
  float px = cx + R * std::cos(a_end), py = cy - R * std::sin(a_end);
  float rx = std::cos(a_end), ry = -std::sin(a_end);  // radial, screen coordinates
  float tx = std::sin(a_end), ty = std::cos(a_end);   // clockwise tangent, screen coordinates
  const float w = 0.2f * r, l = 0.24f * r;
  Sdf head = polygon({px + rx * w, py + ry * w, px + tx * l, py + ty * l, px - rx * w, py - ry * w},
                     0.02f * r);
  // Pulling the head back along the tangent sinks its base into the end of the ring, so no seam
  // shows between them.
  return unite(ring, shift(head, -tx * 0.05f * r, -ty * 0.05f * r));
}

Sdf menu_glyph(float cx, float cy, float r) {
  std::vector<Sdf> bars;
  for (int i = -1; i <= 1; ++i)
    bars.push_back(capsule(cx - 0.32f * r, cy + i * 0.25f * r, cx + 0.32f * r, cy + i * 0.25f * r,
                           0.085f * r));
  return unite(std::move(bars));
}

// A globe: the outline, one meridian and the equator (the link to the game's home page).
Sdf globe_glyph(float cx, float cy, float r) {
  const float g = 0.44f * r, t = 0.055f * r;
  // Every inner line is intersected with this disc, so it stops at the outline. The two large
  // ellipses have centres 1.35 g away from cy and show just one edge each, 0.4 g above and below
  // the equator.
  Sdf ball = circle(cx, cy, g);
  return unite({stroke(ball, t), inter(ball, stroke(ellipse(cx, cy, g * 0.45f, g), t)),
                inter(ball, rbox(cx, cy, g, t, 0)),
                inter(ball, stroke(ellipse(cx, cy - g * 1.35f, g * 1.2f, g * 0.95f), t * 0.8f)),
                inter(ball, stroke(ellipse(cx, cy + g * 1.35f, g * 1.2f, g * 0.95f), t * 0.8f))});
}

Sdf chevron_left(float cx, float cy, float r) {
  const float x0 = cx + 0.1f * r, x1 = cx - 0.16f * r, h = 0.3f * r, t = 0.1f * r;
  // The two strokes share the point at x1, and their round ends form the tip. The right arrow is
  // this same shape mirrored.
  return unite(capsule(x0, cy - h, x1, cy, t), capsule(x1, cy, x0, cy + h, t));
}

Sdf speaker(float cx, float cy, float r) {
  // X and Y turn offsets in units of r into pixels. They are used only while the point list is
  // built, so capturing by reference is enough.
  auto X = [&](float u) { return cx + u * r; };
  auto Y = [&](float v) { return cy + v * r; };
  return polygon({X(-0.42f), Y(-0.13f), X(-0.24f), Y(-0.13f), X(0.0f), Y(-0.34f), X(0.0f), Y(0.34f),
                  X(-0.24f), Y(0.13f), X(-0.42f), Y(0.13f)},
                 0.035f * r);
}

Sdf sound_on_glyph(float cx, float cy, float r) {
  return unite({speaker(cx, cy, r), arc(cx + 0.02f * r, cy, 0.2f * r, 0.055f * r, -48, 48),
                arc(cx + 0.02f * r, cy, 0.37f * r, 0.055f * r, -50, 50)});
}

Sdf sound_off_glyph(float cx, float cy, float r) {
  const float x = cx + 0.27f * r, s = 0.12f * r, t = 0.055f * r;
  // Both bars of the cross share one centre, placed where the sound waves are in the glyph for
  // sound on.
  return unite({speaker(cx, cy, r), capsule(x - s, cy - s, x + s, cy + s, t),
                capsule(x - s, cy + s, x + s, cy - s, t)});
}

// Two beamed eighth notes.
Sdf notes(float cx, float cy, float r) {
  auto head = [&](float hx, float hy) {
    // This inner function captures by value because it is returned and used after notes has ended;
    // references to r or the head position would dangle.
    return [=](float x, float y) {
      // The sample point is turned by 20 degrees instead of the ellipse, which can then be
      // measured unrotated at the origin.
      const float c = std::cos(-20 * kDeg), s = std::sin(-20 * kDeg);
      float dx = x - hx, dy = y - hy;
      return sd_ellipse(c * dx - s * dy, s * dx + c * dy, 0, 0, 0.13f * r, 0.095f * r);
    };
  };
  const float lx = cx - 0.2f * r, ly = cy + 0.27f * r, rx = cx + 0.26f * r, ry = cy + 0.19f * r;
  const float sw = 0.04f * r;
  const float ls = lx + 0.1f * r, rs = rx + 0.1f * r;
  const float lt = cy - 0.3f * r, rt = cy - 0.38f * r;
  // The box takes a centre and half sizes, so the mean and half the difference of the two ends
  // make each stem run from the beam down to the middle of its head.
  Sdf stems = unite(rbox(ls, (ly + lt) / 2, sw, (ly - lt) / 2, sw * 0.5f),
                    rbox(rs, (ry + rt) / 2, sw, (ry - rt) / 2, sw * 0.5f));
  // The right stem ends 0.08 r higher than the left one. Using both stem tops as corners gives the
  // beam the matching slant.
  Sdf beam = polygon({ls - sw, lt - 0.02f * r, rs + sw, rt - 0.02f * r, rs + sw, rt + 0.13f * r,
                      ls - sw, lt + 0.13f * r});
  return unite({head(lx, ly), head(rx, ry), stems, beam});
}

Sdf music_on_glyph(float cx, float cy, float r) { return notes(cx, cy, r); }

Sdf music_off_glyph(float cx, float cy, float r) {
  Sdf slash = capsule(cx - 0.36f * r, cy - 0.36f * r, cx + 0.36f * r, cy + 0.36f * r, 0.06f * r);
  // A wider copy of the slash is cut from the notes first, which leaves a clear gap of 0.07 r on
  // each side. Without it the white slash would merge with the white notes.
  return unite(cut(notes(cx, cy, r), grow(slash, 0.07f * r)), slash);
}

// A lightning bolt: the sound-effects switch.
Sdf bolt(float cx, float cy, float r) {
  auto X = [&](float u) { return cx + u * r; };
  auto Y = [&](float v) { return cy + v * r; };
  return polygon({X(0.08f), Y(-0.42f), X(-0.26f), Y(0.06f), X(-0.03f), Y(0.06f), X(-0.1f), Y(0.42f),
                  X(0.26f), Y(-0.08f), X(0.03f), Y(-0.08f)},
                 0.03f * r);
}

Sdf effects_off_glyph(float cx, float cy, float r) {
  Sdf slash = capsule(cx - 0.36f * r, cy - 0.36f * r, cx + 0.36f * r, cy + 0.36f * r, 0.06f * r);
  // Uses the same gap around the slash as music_off_glyph, so the two switches look alike when
  // off.
  return unite(cut(bolt(cx, cy, r), grow(slash, 0.07f * r)), slash);
}

Image graphics(int level) {
  const Rgba base = hex(0x6a5cff);
  Image im(160, 160);
  const float cx = 80, cy = 80 - 160 * 0.015f, r = 160 * 0.43f;
  round_button(im, cx, cy, r, base);
  const float w = 0.12f * r, gap = 0.09f * r, bottom = cy + 0.36f * r;
  for (int i = 0; i < 3; ++i) {
    // Bar heights are 0.3, 0.51 and 0.72 of r. Each bar is placed by its centre, half its height
    // above a shared bottom line.
    float h = (0.3f + 0.21f * i) * r;
    float x = cx + (i - 1) * (2 * w + gap);
    Sdf bar = rbox(x, bottom - h / 2, w, h / 2, 0.04f * r);
    // Bars below `level` are drawn as white icons and the rest as faint outlined slots, so level 1
    // lights the left bar alone and level 3 lights all three.
    if (i < level) {
      icon(im, bar, base, r);
    } else {
      im.fill(bar, with_alpha(darken(base, 0.5f), 0.45f));
      im.fill(stroke(bar, 0.012f * r), hex(0xffffff, 0.35f));
    }
  }
  return im;
}

Image gear() {
  Image im(160, 160);
  const float cx = 80, cy = 80;
  const int teeth = 8;
  const float sector = 2 * kPi / teeth;
  Sdf tooth = [=](float x, float y) {
    float dx = x - cx, dy = y - cy;
    float a = std::atan2(dy, dx), rr = std::sqrt(dx * dx + dy * dy);
    // Folds the angle into one sector so that a single tooth serves for all eight. Adding 4 pi,
    // exactly 16 sectors, keeps the argument of fmod positive. An angle of 50 degrees becomes 5,
    // which is 5 degrees off the axis of the nearest tooth.
    float f = std::fmod(a + sector * 0.5f + 4 * kPi, sector) - sector * 0.5f;
    // The tooth reaches from radius 36 to 64. Its inner part overlaps the disc of radius 48, so no
    // gap opens at the root.
    return sd_round_box(rr * std::cos(f), rr * std::sin(f), 50, 0, 14, 11, 4);
  };
  // The hole is cut after the union, so it goes through everything.
  Sdf body = cut(unite(circle(cx, cy, 48), tooth), circle(cx, cy, 17));
  im.glow(body, hex(0x000000, 0.3f), 8, 2);
  im.fill(grow(body, 3), hex(0x39415a));
  im.fill(body, [=](float x, float y) {
    float rr = std::sqrt((x - cx) * (x - cx) + (y - cy) * (y - cy));
    return lerp(hex(0xffffff), hex(0xaeb8cb), smoothstep(18, 64, rr));
  });
  im.fill(stroke(circle(cx, cy, 32), 2.5f), hex(0x6b7591, 0.45f));
  im.fill(stroke(circle(cx, cy, 17), 2.5f), hex(0x39415a, 0.8f));
  return im;
}

Image lock() {
  Image im(160, 160);
  // The half ring ends at x = 54 and x = 106, where the straight legs carry on down to y = 84. The
  // body starts at y = 74, so the legs end hidden behind it.
  Sdf shackle =
      unite({arc(80, 64, 26, 8, 0, 180), capsule(54, 64, 54, 84, 8), capsule(106, 64, 106, 84, 8)});
  Sdf body = rbox(80, 106, 42, 32, 11);
  // The shadow and the border use the joined shape, so no dark line is drawn where shackle and
  // body meet. The two parts are then coloured one by one, the body last.
  Sdf all = unite(shackle, body);
  im.shadow(shift(all, 0, 5), hex(0x000000, 0.35f), 6);
  im.fill(grow(all, 4), hex(0x3b2a10));
  im.fill(shackle, vgrad(30, hex(0xf4f7fb), 90, hex(0x8f9bb0)));
  // Removing a copy moved 3 px right and down leaves thin slivers on the upper left sides, which
  // read as a highlight.
  im.fill(cut(shackle, shift(shackle, 3, 3)), hex(0xffffff, 0.5f));
  im.fill(body, vgrad({{74, hex(0xffe27a)}, {106, hex(0xf6b821)}, {138, hex(0xcc8400)}}));
  im.fill(inter(grow(body, -4), rbox(80, 88, 34, 10, 8)), hex(0xffffff, 0.35f));
  Sdf hole = unite(circle(80, 102, 9), polygon({74, 104, 86, 104, 89, 124, 71, 124}, 1));
  // The light copy sits 2 px lower and the dark hole covers the rest of it, leaving a bright lower
  // lip.
  im.fill(shift(hole, 0, 2), hex(0xffe9a8, 0.6f));
  im.fill(hole, hex(0x4a3208));
  return im;
}

// A level-select tile, 256 x 256: a glossy rounded square. Open: bright and saturated, for the
// level number drawn over it. Locked: dark slate with a lock badge in the lower right corner.
Image level_tile(bool open) {
  Image im(256, 256);
  const float cx = 128, cy = 124, h = 108, rr = 40;
  Sdf body = rbox(cx, cy, h, h, rr);
  im.shadow(shift(body, 0, 8), hex(0x000000, 0.4f), 9);
  Rgba base = open ? hex(0x2fa8ff) : hex(0x46506a);
  im.fill(grow(body, 4), darken(base, 0.55f));
  im.fill(body, vgrad({{cy - h, lighten(base, open ? 0.4f : 0.15f)},
                       {cy, base},
                       {cy + h, darken(base, 0.3f)}}));
  // Shrinking by 3 and stroking by 3 places a 6 px band wholly inside the edge.
  im.fill(stroke(grow(body, -3), 3),
          vgrad(cy - h, hex(0xffffff, 0.6f), cy + h, hex(0xffffff, 0.05f)));
  Sdf cap = inter(grow(body, -8), ellipse(cx, cy - h * 0.55f, h * 0.9f, h * 0.42f));
  im.fill(cap, vgrad(cy - h, hex(0xffffff, open ? 0.45f : 0.2f), cy, hex(0xffffff, 0.02f)));
  if (!open) {
    // The lock of lock.png, scaled to a badge: shackle, body and keyhole.
    const float k = 0.5f, ox = 184, oy = 170;
    // X and Y map the coordinates used in lock() to the badge at half size, with (80, 80) landing
    // on (184, 170); X(54) is 171. Lengths are not positions and must be multiplied by k instead.
    // A change to the lock's shape has to be made in both functions.
    auto X = [&](float x) { return ox + (x - 80) * k; };
    auto Y = [&](float y) { return oy + (y - 80) * k; };
    Sdf shackle =
        unite({arc(X(80), Y(64), 26 * k, 8 * k, 0, 180), capsule(X(54), Y(64), X(54), Y(84), 8 * k),
               capsule(X(106), Y(64), X(106), Y(84), 8 * k)});
    Sdf lbody = rbox(X(80), Y(106), 42 * k, 32 * k, 11 * k);
    Sdf all = unite(shackle, lbody);
    im.shadow(shift(all, 0, 3), hex(0x000000, 0.45f), 4);
    im.fill(grow(all, 3), hex(0x3b2a10));
    im.fill(shackle, vgrad(Y(30), hex(0xf4f7fb), Y(90), hex(0x8f9bb0)));
    im.fill(lbody,
            vgrad({{Y(74), hex(0xffe27a)}, {Y(106), hex(0xf6b821)}, {Y(138), hex(0xcc8400)}}));
    Sdf hole = unite(circle(X(80), Y(102), 9 * k),
                     polygon({X(74), Y(104), X(86), Y(104), X(89), Y(124), X(71), Y(124)}, 1));
    im.fill(hole, hex(0x4a3208));
  }
  return im;
}

Image warning() {
  Image im(160, 160);
  Sdf tri = polygon({80, 30, 134, 126, 26, 126}, 12);
  im.glow(tri, hex(0xff2a2a, 0.5f), 12, 2);
  im.fill(grow(tri, 5), hex(0x6e0710));
  // The stops at 18 and 138 match the real extent of the triangle, its corner points plus the
  // rounding of 12.
  im.fill(tri, vgrad({{18, hex(0xff8a6a)}, {80, hex(0xf0283a)}, {138, hex(0xb80f22)}}));
  im.fill(inter(grow(tri, -6), ellipse(72, 52, 44, 34)),
          vgrad(20, hex(0xffffff, 0.55f), 80, hex(0xffffff, 0.0f)));
  Sdf mark = unite(capsule(80, 64, 80, 94, 8), circle(80, 113, 8.5f));
  im.fill(shift(mark, 0, 2.5f), hex(0x5a0008, 0.5f));
  im.fill(mark, kWhite);
  return im;
}

Image curtain() {
  Image im(360, 640);
  im.layer([](float x, float y) {
    Rgba c = lerp(hex(0x1c2246), hex(0x06070e), y / 640);
    // The offsets are scaled by half the width and a little over half the height, which makes the
    // darkening oval. Its centre lies 20 px above the middle of the image.
    float dx = (x - 180) / 180, dy = (y - 300) / 360;
    float v = 1.0f - 0.35f * smoothstep(0.2f, 1.4f, std::sqrt(dx * dx + dy * dy));
    // Faint diagonal sheen.
    float sheen = 0.04f * std::exp(-std::pow((x * 0.6f + y * 0.8f - 330) / 120, 2));
    // The noise spans one 8-bit step in total and breaks up the bands that such a slow dark
    // gradient would show after rounding. The same amount goes into all three channels, so it adds
    // no colour.
    float n = dither(static_cast<int>(x), static_cast<int>(y), 7) / 255.0f;
    return Rgba{c.r * v + sheen + n, c.g * v + sheen + n, c.b * v + sheen * 1.3f + n, 1};
  });
  return im;
}

Image red_flash() {
  Image im(360, 640);
  im.layer([](float x, float y) {
    float dx = (x - 180) / 180, dy = (y - 320) / 320;
    float d = std::sqrt(dx * dx + dy * dy);
    // The centre stays clear up to d = 0.45 and full strength comes at 1.35, just short of the
    // corners at 1.41. The middle of each side, at d = 1, gets about 0.59.
    float a = std::pow(smoothstep(0.45f, 1.35f, d), 1.3f);
    // The dither goes into the alpha here, because alpha carries the slow ramp across most of the
    // image.
    a += dither(static_cast<int>(x), static_cast<int>(y), 11) / 255.0f;
    return with_alpha(lerp(hex(0xff2a2a), hex(0xa00010), smoothstep(0.8f, 1.4f, d)), a);
  });
  return im;
}

Image ring() {
  Image im(256, 256);
  // The band runs from radius 97 to 115. The 13 px left to the border hold the start of the glow.
  Sdf band = stroke(circle(128, 128, 106), 9);
  im.glow(band, hex(0xffffff, 0.4f), 18, 2.2f);
  im.fill(band, [](float x, float y) {
    float d = std::sqrt((x - 128) * (x - 128) + (y - 128) * (y - 128));
    return lerp(hex(0xdaf4ff), kWhite, smoothstep(97, 110, d));
  });
  return im;
}

Image glow() {
  Image im(128, 128);
  im.layer([](float x, float y) {
    float dx = (x - 64) / 64, dy = (y - 64) / 64;
    float r2 = dx * dx + dy * dy;
    // At the border the exponential alone would still be 0.011, nearly 3 steps of 255, and would
    // show as a hard edge. The second factor takes it down to exactly zero between 0.8 and 1.
    float a = std::exp(-r2 * 4.5f) * (1.0f - smoothstep(0.8f, 1.0f, std::sqrt(r2)));
    return with_alpha(kWhite, a);
  });
  return im;
}

Image flare() {
  Image im(256, 256);
  im.layer([](float x, float y) {
    float dx = x - 128, dy = y - 128;
    float r = std::sqrt(dx * dx + dy * dy) / 128;
    float core = std::exp(-r * r * 70);
    float halo = 0.5f * std::exp(-r * r * 6);
    // A streak is the product of a narrow Gaussian across it and a slow exponential along it. The
    // horizontal one is the longest, fading over 42 px against 24 for the vertical.
    float sh = 0.8f * std::exp(-(dy / 2.2f) * (dy / 2.2f)) * std::exp(-std::fabs(dx) / 42);
    float sv = 0.45f * std::exp(-(dx / 1.8f) * (dx / 1.8f)) * std::exp(-std::fabs(dy) / 24);
    // Rotates the axes by 45 degrees, so the two diagonal streaks can use the same formula.
    float u = (dx + dy) * 0.7071f, v = (dx - dy) * 0.7071f;
    float sd = 0.22f * (std::exp(-(u / 1.6f) * (u / 1.6f)) * std::exp(-std::fabs(v) / 14) +
                        std::exp(-(v / 1.6f) * (v / 1.6f)) * std::exp(-std::fabs(u) / 14));
    float ring = 0.12f * std::exp(-std::pow((r - 0.66f) / 0.035f, 2));
    // Measured as the larger of the two offsets, so the fade follows the square border. The
    // streaks can run almost to the edge and still reach zero there.
    float edge = 1.0f - smoothstep(0.86f, 1.0f, std::max(std::fabs(dx), std::fabs(dy)) / 128);
    float a = std::min(1.0f, (core + halo + sh + sv + sd + ring) * edge);
    if (a <= 0) return Rgba{};
    Rgba warm = hex(0xffd89a), cool = hex(0x9ad0ff);
    // The small constant keeps the divisor in the next line above zero where all the terms have
    // faded out.
    float w = core + sh + sv + sd + 1e-6f;
    // The colour follows whichever part dominates: warm where the wide halo prevails, close to
    // white in the core and the streaks, and cool on the thin ring.
    Rgba c = lerp(warm, kWhite, std::min(1.0f, w / (w + halo * 0.8f)));
    c = lerp(c, cool, ring / (ring + core + halo + sh + sv + sd + 1e-6f));
    return with_alpha(c, a);
  });
  return im;
}

Image star_sprite() {
  Image im(128, 128);
  const float cx = 64, cy = 68, r = 52;
  Sdf s = star(cx, cy, r, 0.5f, 3);
  im.glow(s, hex(0xfff1a0, 0.5f), 10, 2);
  // The 4 px darker rim is painted before the face, which covers the rest of it.
  im.fill(grow(s, 4), hex(0xc25e00));
  im.fill(s, vgrad({{cy - r, hex(0xfffbd5)}, {cy - 6, hex(0xffd23a)}, {cy + r, hex(0xff9500)}}));
  im.fill(inter(s, [=](float x, float) { return x - cx; }), hex(0xffffff, 0.16f));
  im.fill(inter(grow(s, -5), ellipse(cx - 6, cy - 20, 28, 16)), hex(0xffffff, 0.5f));
  return im;
}

Image glass() {
  Image im(256, 256);
  im.layer([](float x, float y) {
    float u = x * 0.819f + y * 0.574f;  // along 35 degrees
    auto band = [&](float c, float w, float a) {
      // Full strength within half of w and gone at w. The widest streak, centred on 120 with w =
      // 30, is solid from 105 to 135 and fades out at 90 and 150.
      return a * (1.0f - smoothstep(w * 0.5f, w, std::fabs(u - c)));
    };
    float streak =
        band(120, 30, 0.35f) + band(160, 10, 0.45f) + band(232, 6, 0.3f) + band(60, 5, 0.2f);
    // Distance to the nearest border, from which the rim is built: full within 2 px and gone after
    // 10.
    float edge = std::min(std::min(x, 256 - x), std::min(y, 256 - y));
    float rim = 0.35f * (1.0f - smoothstep(2, 10, edge));
    float a = std::min(1.0f, 0.5f + streak + rim);
    return with_alpha(lerp(hex(0xdcefff), kWhite, (streak + rim) * 2), a);
  });
  return im;
}

Image panel() {
  Image im(800, 1000);
  // The body spans y 16 to 976 in a 1000 px image, so the space below it can take the shadow,
  // which is moved 8 px down.
  const float cx = 400, cy = 496, hx = 384, hy = 480, rr = 64;
  Sdf body = rbox(cx, cy, hx, hy, rr);
  im.shadow(shift(body, 0, 8), hex(0x000000, 0.4f), 10);
  im.fill(body, vgrad({{cy - hy, hex(0x2a3a7a, 0.9f)},
                       {cy, hex(0x1b2556, 0.9f)},
                       {cy + hy, hex(0x121838, 0.92f)}}));
  // Top sheen.
  im.fill(inter(grow(body, -6), rbox(cx, cy - hy + 90, hx - 6, 90, rr - 6)),
          vgrad(cy - hy, hex(0xffffff, 0.12f), cy - hy + 180, hex(0xffffff, 0.0f)));
  im.fill(stroke(grow(body, -3), 3),
          vgrad(cy - hy, hex(0xbcd2ff, 0.75f), cy + hy, hex(0x6a80c0, 0.4f)));
  im.fill(stroke(grow(body, -10), 1.2f), hex(0xffffff, 0.08f));
  return im;
}

// A gold seal with two ribbon tails and `lit` of its three stars lit.
Image medal(int lit) {
  Image im(384, 384);
  const float cx = 192, cy = 168;
  // Ribbon tails.
  Sdf left = polygon({150, 250, 200, 268, 164, 378, 144, 352, 114, 364});
  // Mirrored about the axis of the seal, so a change to the left tail carries over to the right
  // one.
  Sdf right = mirror_x(left, cx);
  Sdf tails = unite(left, right);
  im.shadow(shift(tails, 0, 4), hex(0x000000, 0.3f), 5);
  im.fill(grow(tails, 3), hex(0x5c0a14));
  im.fill(tails, vgrad(250, hex(0xff4a5a), 380, hex(0xc01a32)));
  // The function is a slanted half-plane: its edge passes x = 160 at y = 250 and x = 130 at y =
  // 350, and the part to the left of it is lightened.
  im.fill(inter(left, [](float x, float y) { return (x - 160) - (y - 250) * -0.3f; }),
          hex(0xffffff, 0.14f));
  im.fill(inter(right, [](float x, float y) { return (x - 236) - (y - 250) * 0.3f; }),
          hex(0x000000, 0.12f));
  // Scalloped rim.
  const int lobes = 28;
  const float sector = 2 * kPi / lobes;
  Sdf scallop = [=](float x, float y) {
    float dx = x - cx, dy = y - cy;
    float a = std::atan2(dy, dx), rr = std::sqrt(dx * dx + dy * dy);
    // The same folding as for the gear teeth, now with 28 sectors; 4 pi is 56 of them, so the
    // pattern does not shift.
    float f = std::fmod(a + sector * 0.5f + 4 * kPi, sector) - sector * 0.5f;
    // Circles of radius 13 centred on the rim stand about 31 px apart, so they stay separate
    // bumps. The seal reaches a radius of 153 in all.
    float lobe = sd_circle(rr * std::cos(f), rr * std::sin(f), 140, 0, 13);
    return std::min(rr - 140, lobe);
  };
  im.shadow(shift(scallop, 0, 6), hex(0x000000, 0.38f), 8);
  im.fill(grow(scallop, 4), hex(0x7a4a00));
  im.fill(scallop, [=](float x, float y) {
    // Equals 0.5 at the centre and grows downwards and, more weakly, to the right, so the light
    // seems to come from the upper left. The first blend completes at 0.625, shortly after the
    // second begins at 0.6.
    float t = ((x - cx) * 0.45f + (y - cy)) / 300 + 0.5f;
    return lerp(lerp(hex(0xfff0a0), hex(0xf2b416), t * 1.6f), hex(0xb87400), (t - 0.6f) * 2.5f);
  });
  // Groove and face.
  im.fill(stroke(circle(cx, cy, 120), 4), hex(0x9a6200, 0.8f));
  im.fill(stroke(circle(cx, cy - 1.5f, 124.5f), 1.5f), hex(0xfff6c8, 0.6f));
  Sdf face = circle(cx, cy, 113);
  im.fill(face, [=](float x, float y) {
    float dx = x - (cx - 30), dy = y - (cy - 60);
    float d = std::sqrt(dx * dx + dy * dy) / 230;
    return lerp(lerp(hex(0x3f6fe0), hex(0x1d3b9a), d * 1.8f), hex(0x0e1f5c), (d - 0.5f) * 2.2f);
  });
  // Removing a copy moved 8 px down leaves a crescent at the top, which makes the face look sunk
  // into the rim.
  im.fill(cut(face, shift(face, 0, 8)), hex(0x000820, 0.45f));
  // Shine sweep.
  im.fill(inter(grow(face, -2),
                [=](float x, float y) {
                  // Distance along the diagonal from the centre. The band is 32 px wide and
                  // centred 40 px towards the upper left; the one below it is 10 px wide.
                  float u = (x - cx) * 0.7071f + (y - cy) * 0.7071f;
                  return std::fabs(u + 40) - 16;
                }),
          hex(0xffffff, 0.16f));
  im.fill(inter(grow(face, -2),
                [=](float x, float y) {
                  float u = (x - cx) * 0.7071f + (y - cy) * 0.7071f;
                  return std::fabs(u + 2) - 5;
                }),
          hex(0xffffff, 0.12f));
  // Stars: left, middle, right; lit in that order.
  medal_star(im, cx - 64, cy + 22, 36, lit >= 1);
  medal_star(im, cx, cy - 12, 48, lit >= 2);
  medal_star(im, cx + 64, cy + 22, 36, lit >= 3);
  return im;
}

// Game title, 1024 x 384: "TAPFLIGHT" in a bold italic arc, gold with white and navy strokes,
// over a cyan flight swoosh.
Image logo(const Font& bold) {
  const int W = 1024, H = 384;
  Image im(W, H);
  const std::string title = "TAPFLIGHT";
  const float tracking = 6;
  // Letter height that makes the title 890 px wide.
  const float gaps = tracking * (title.size() - 1);
  // Text width grows in proportion to height while the tracking stays fixed, so the gaps are taken
  // off first. Eight gaps of 6 px leave 842 px for the letters, which is compared with their width
  // at height 100.
  const float ph = (890.0f - gaps) / bold.text_width(title, 100) * 100;
  const float cap = ph * 0.626f;
  const float baseline = 182 + cap / 2;
  Field f = bold.text_field(title, ph, W / 2.0f, baseline, W, H, tracking, 3);
  const float shear = 0.14f, lift = 30;
  // Holds a reference to the field f, so text and every shape built from it may be used only while
  // f exists, that is, within this function.
  Sdf text = [&f, baseline, shear, lift](float x, float y) {
    float u = (x - W / 2.0f) / (W / 2.0f);
    // Reading further down in the middle lifts the letters there: by 30 px at the centre and by
    // nothing at the left and right borders.
    float yy = y + lift * (1 - u * u);
    // Above the baseline the difference is negative, so the field is read further left and the
    // letters lean right, by 14 px at a height of 100.
    return f(x + shear * (yy - baseline), yy);
  };
  const float top = baseline - cap - lift, bottom = baseline;

  // Swoosh: a tilted crescent under the title, tapering to both ends.
  Sdf swoosh = [](float x, float y) {
    const float c = std::cos(5 * kDeg), sn = std::sin(5 * kDeg);
    float dx = x - 512, dy = y - 172;
    float u = 512 + c * dx - sn * dy, v = 172 + sn * dx + c * dy;
    // The larger ellipse minus one set 22 px higher leaves a sliver along the bottom. It is 24 px
    // thick in the middle, from 300 to 324 before the tilt, and thins out towards the sides.
    return std::max(sd_ellipse(u, v, 512, 152, 480, 172), -sd_ellipse(u, v, 512, 130, 480, 170));
  };
  im.shadow(shift(swoosh, 4, 8), hex(0x0b0830, 0.35f), 8);
  im.fill(grow(swoosh, 4), hex(0x0d2a6b));
  im.fill(swoosh,
          [](float x, float) { return lerp(hex(0x1fb6ff), hex(0xb8f4ff), (x - 100) / 800); });

  im.shadow(shift(grow(text, 22), 6, 14), hex(0x0b0830, 0.6f), 10);
  // The strokes are whole grown copies painted from the widest to the narrowest. The white copy
  // hides all but the outer 11 px of the navy one, and the gold letters then hide all but 11 px of
  // the white.
  im.fill(grow(text, 22), vgrad(top - 20, hex(0x3a2490), bottom + 20, hex(0x140a3e)));
  im.fill(grow(text, 11), vgrad(top, kWhite, bottom, hex(0xd6e4ff)));
  im.fill(text, vgrad({{top, hex(0xfff48a)},
                       {top + cap * 0.55f, hex(0xffc21f)},
                       {bottom + 8, hex(0xff6a00)}}));
  // Gloss on the upper half of the letters, with a wavy lower edge.
  Sdf upper = [=](float x, float y) {
    float u = (x - W / 2.0f) / (W / 2.0f);
    // Uses the same lift formula as the text so the gloss follows the arc; the two must change
    // together. The sine adds a wave of 5 px up and down.
    float edge = baseline - cap * 0.5f - lift * (1 - u * u) + 5 * std::sin(x * 0.02f);
    return y - edge;
  };
  im.fill(inter(grow(text, -3), upper),
          vgrad(top, hex(0xffffff, 0.55f), top + cap * 0.5f, hex(0xffffff, 0.12f)));
  im.fill(inter(text, cut(text, shift(text, 0, -6))), hex(0xc2410c, 0.35f));

  // Sparkles.
  auto sparkle = [&](float sx, float sy, float s) {
    // Copies the position and size into the painter. Each sparkle is a vertical arm, a horizontal
    // arm and a round core added together and limited to 1, with all lengths scaled by s.
    im.layer([=](float x, float y) {
      float dx = (x - sx) / s, dy = (y - sy) / s;
      float a = std::exp(-dx * dx / 0.02f) * std::exp(-std::fabs(dy) / 0.28f) +
                std::exp(-dy * dy / 0.02f) * std::exp(-std::fabs(dx) / 0.28f) +
                std::exp(-(dx * dx + dy * dy) / 0.06f);
      return with_alpha(kWhite, std::min(1.0f, a));
    });
  };
  sparkle(96, 132, 46);
  sparkle(915, 120, 56);
  sparkle(600, 64, 26);
  return im;
}

}  // namespace

// Only the logo needs the font; every other sprite is built from shapes and formulas alone. The
// file names are fixed here, and numbered ones carry the argument passed to their recipe.
void make_sprites(Sink& out, const Font& bold) {
  out.png("sprites/white.png", white());
  out.png("sprites/bar_frame.png", bar_frame());
  out.png("sprites/bar_fill.png", bar_fill());
  out.png("sprites/button_pause.png", button(hex(0x2f9bff), pause_glyph));
  out.png("sprites/button_play.png", button(hex(0x2fcf5f), play_glyph));
  out.png("sprites/button_restart.png", button(hex(0xff9424), restart_glyph));
  out.png("sprites/button_menu.png", button(hex(0x8b5cf6), menu_glyph));
  out.png("sprites/panel.png", panel());
  // Runs from 0 to 3 inclusive, because a medal with no star lit is a sprite too.
  for (int i = 0; i <= 3; ++i) out.png("sprites/medal_" + std::to_string(i) + ".png", medal(i));
  out.png("sprites/warning.png", warning());
  out.png("sprites/curtain.png", curtain());
  out.png("sprites/red_flash.png", red_flash());
  out.png("sprites/circle.png", ring());
  out.png("sprites/glow.png", glow());
  out.png("sprites/flare.png", flare());
  out.png("sprites/star.png", star_sprite());
  out.png("sprites/glass.png", glass());
  out.png("sprites/arrow_left.png", button(hex(0xffb31a), chevron_left, 160));
  out.png(
      "sprites/arrow_right.png",
      button(
          hex(0xffb31a),
          [](float cx, float cy, float r) { return mirror_x(chevron_left(cx, cy, r), cx); }, 160));
  out.png("sprites/lock.png", lock());
  out.png("sprites/level_open.png", level_tile(true));
  out.png("sprites/level_locked.png", level_tile(false));
  out.png("sprites/sound_on.png", button(hex(0x19b8e0), sound_on_glyph, 160));
  out.png("sprites/sound_off.png", button(hex(0x8d96a8), sound_off_glyph, 160));
  out.png("sprites/music_on.png", button(hex(0xff4f9a), music_on_glyph, 160));
  out.png("sprites/music_off.png", button(hex(0x8d96a8), music_off_glyph, 160));
  out.png("sprites/effects_on.png", button(hex(0x2e9e5b), bolt, 160));
  out.png("sprites/effects_off.png", button(hex(0x8d96a8), effects_off_glyph, 160));
  out.png("sprites/gear.png", gear());
  out.png("sprites/button_link.png", button(hex(0x2fcf9f), globe_glyph, 160));
  for (int i = 1; i <= 3; ++i)
    out.png("sprites/graphics_" + std::to_string(i) + ".png", graphics(i));
  out.png("sprites/logo.png", logo(bold));
}

}  // namespace tf::assetgen
