// The app's icons for the web manifest and the home screen: a ball flying into a glass pane on
// the game's night blue. "any" icons are a rounded square; the maskable one fills its square
// and keeps the picture inside the central circle of 80% that every launcher mask leaves.
#include <algorithm>
#include <cmath>

#include "Assets.h"

namespace tf::assetgen {

namespace {

// Paints the icon into `im` (size s x s). `full`: background to the edges (maskable); the
// picture is scaled by `k` about the centre.
void paint_icon(Image& im, bool full, float k) {
  const float s = static_cast<float>(im.width());
  const float c = s / 2;
  Sdf back = full
                 ? Sdf([](float, float) { return -1.0f; })
                 : Sdf([=](float x, float y) { return sd_round_box(x, y, c, c, c, c, s * 0.22f); });
  im.fill(back, [=](float x, float y) {
    float d = std::sqrt((x - c * 0.9f) * (x - c * 0.9f) + (y - c * 0.8f) * (y - c * 0.8f)) / s;
    return lerp(hex(0x24386a), hex(0x06080f), smoothstep(0.0f, 0.7f, d));
  });
  // picture units -> pixels, the picture's middle (0.6, 0.5) at the centre
  auto X = [=](float u) { return c + (u - 0.6f) * s * k; };
  auto Y = [=](float u) { return c + (u - 0.5f) * s * k; };
  const float u = s * k;
  // The pane: a frame of light glass, slightly tilted, with two cracks from the hit.
  std::vector<float> pane = {X(0.50f), Y(0.16f), X(0.84f), Y(0.24f),
                             X(0.78f), Y(0.84f), X(0.44f), Y(0.76f)};
  Sdf pane_sd = [pane](float x, float y) { return sd_polygon(x, y, pane); };
  im.fill(pane_sd, hex(0x9ad8ff, 0.22f));
  Sdf rim = [pane_sd, u](float x, float y) { return std::fabs(pane_sd(x, y)) - u * 0.014f; };
  im.glow(rim, hex(0x7ef0ff, 0.35f), u * 0.05f, 2);
  im.fill(rim, hex(0xdaf4ff));
  const float hx = X(0.62f), hy = Y(0.47f);  // where the ball hits
  for (auto [ex, ey] : {std::pair{0.80f, 0.30f}, {0.74f, 0.74f}, {0.50f, 0.60f}, {0.56f, 0.24f}}) {
    Sdf crack = [=](float x, float y) {
      return sd_capsule(x, y, hx, hy, X(ex), Y(ey), u * 0.006f);
    };
    im.fill(crack, hex(0xffffff, 0.85f));
  }
  // The ball and its trail from the lower left.
  const float bx = X(0.56f), by = Y(0.52f), br = u * 0.11f;
  im.fill([=](float x, float y) { return sd_capsule(x, y, X(0.12f), Y(0.90f), bx, by, br * 0.7f); },
          [=](float x, float y) {
            float t =
                std::clamp(((x - X(0.12f)) + (Y(0.90f) - y)) / ((bx - X(0.12f)) + (Y(0.90f) - by)),
                           0.0f, 1.0f);
            return hex(0xffb347, 0.55f * t * t);
          });
  Sdf ball = [=](float x, float y) { return sd_circle(x, y, bx, by, br); };
  im.glow(ball, hex(0xffd89a, 0.6f), br * 0.8f, 2);
  im.fill(ball, [=](float x, float y) {
    float d = std::sqrt((x - bx + br * 0.35f) * (x - bx + br * 0.35f) +
                        (y - by + br * 0.35f) * (y - by + br * 0.35f)) /
              br;
    return lerp(hex(0xfff6d8), hex(0xff8a00), smoothstep(0.1f, 1.3f, d));
  });
}

Image icon(int size, bool maskable) {
  Image im(size, size);
  paint_icon(im, maskable, maskable ? 0.72f : 0.86f);
  return im;
}

}  // namespace

void make_icons(Sink& out) {
  out.png("icons/icon-192.png", icon(192, false));
  out.png("icons/icon-512.png", icon(512, false));
  out.png("icons/icon-maskable-512.png", icon(512, true));
}

}  // namespace tf::assetgen
