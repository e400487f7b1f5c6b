#include "UiBuilder.h"

#include <algorithm>
#include <cmath>

#include "Font.h"
#include "engine/core/World.h"
#include "engine/ui/Ui.h"

namespace tf::render {

namespace {

constexpr float kOutlineWidth = 0.06f;  // of the letter height, screen pixels at least 1

const Canvas* canvas_of(const Object& o) {
  for (const Object* p = &o; p; p = p->parent())
    if (const Canvas* c = p->get<Canvas>()) return c;
  return nullptr;
}

struct Emitter {
  UiList& list;
  // Starts a run of `kind` (of `texture`, for images) unless the last run is one already.
  void begin(UiKind kind, uint32_t texture) {
    if (kind != UiKind::Image) texture = 0;
    if (list.draws.empty() || list.draws.back().kind != kind ||
        list.draws.back().texture != texture) {
      UiDraw d;
      d.kind = kind;
      d.texture = texture;
      d.first = static_cast<int>(list.vertices.size());
      list.draws.push_back(d);
    }
  }
  void vertex(float x, float y, float u, float v, const Color& c, float reach = 0) {
    list.vertices.push_back({x, y, u, v, c.r, c.g, c.b, c.a, reach});
    list.draws.back().count++;
  }
  void quad(float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1,
            const Color& c, float reach = 0) {
    vertex(x0, y0, u0, v0, c, reach);
    vertex(x1, y0, u1, v0, c, reach);
    vertex(x1, y1, u1, v1, c, reach);
    vertex(x0, y0, u0, v0, c, reach);
    vertex(x1, y1, u1, v1, c, reach);
    vertex(x0, y1, u0, v1, c, reach);
  }
};

}  // namespace

std::vector<Vec2> radial_fill_fan(float amount) {
  amount = std::clamp(amount, 0.0f, 1.0f);
  std::vector<Vec2> fan;
  if (amount <= 0) return fan;
  fan.push_back({0.5f, 0.5f});
  auto point = [](float deg) {
    float r = deg * kDegToRad;
    float dx = std::sin(r), dy = std::cos(r);
    float m = std::max(std::fabs(dx), std::fabs(dy));
    return Vec2{0.5f + 0.5f * dx / m, 0.5f + 0.5f * dy / m};
  };
  float end = amount * 360;
  fan.push_back(point(0));
  for (float corner : {45.0f, 135.0f, 225.0f, 315.0f})
    if (corner < end) fan.push_back(point(corner));
  fan.push_back(point(end));
  return fan;
}

void build_ui(World& world, float w, float h, FontAtlas* font, const SpriteLookup& sprite,
              UiList& out) {
  out.clear();
  Emitter em{out};
  for (RectTransform* rt : ui_draw_order(world)) {
    Object& o = rt->object();
    const Image* img = o.get<Image>();
    const Text* txt = o.get<Text>();
    if (!(img && img->enabled()) && !(txt && txt->enabled())) continue;
    RectTransform::Rect r = rt->screen_rect(w, h);
    const float group = ui_group_alpha(o);
    // An image or text of alpha 0 leaves every pixel as it was: it is not drawn.
    if (img && img->enabled() && img->color.a * group > 0) {
      const UiSprite sp = img->sprite && sprite ? sprite(img->sprite) : UiSprite{};
      // A sprite of one colour (or none) is that colour: drawn plain, without sampling.
      const bool plain = sp.texture == 0 || sp.solid;
      Color c = img->color;
      if (plain) {
        auto unit = [](float v) { return std::clamp(v, 0.0f, 1.0f); };
        c = {unit(c.r) * sp.color.r, unit(c.g) * sp.color.g, unit(c.b) * sp.color.b,
             unit(c.a) * sp.color.a};
      }
      c.a *= group;
      ++out.elements;
      const bool whole = plain && img->fill_method == static_cast<int32_t>(FillMethod::None) &&
                         r.x <= 0 && r.y <= 0 && r.x + r.w >= w && r.y + r.h >= h;
      if (whole && c.a >= 1) {
        // Hides the 3D picture and every element drawn before it: none of them is drawn.
        out.clear();
        out.elements = 1;
        out.covers_screen = true;
      } else if (whole && out.vertices.empty() && !out.covers_screen) {
        // Right over the 3D picture: folded into the tint applied as it is copied.
        out.tint = {out.tint.r * (1 - c.a) + c.r * c.a, out.tint.g * (1 - c.a) + c.g * c.a,
                    out.tint.b * (1 - c.a) + c.b * c.a, 0};
        out.tint_keep *= 1 - c.a;
        c.a = 0;
      }
      if (c.a > 0) {
        em.begin(plain ? UiKind::Plain : UiKind::Image, sp.texture);
        const float f = img->fill_amount();
        switch (static_cast<FillMethod>(img->fill_method)) {
          case FillMethod::Horizontal:
            if (f > 0) em.quad(r.x, r.y, r.x + r.w * f, r.y + r.h, 0, 0, f, 1, c);
            break;
          case FillMethod::Vertical:
            if (f > 0) em.quad(r.x, r.y, r.x + r.w, r.y + r.h * f, 0, 0, 1, f, c);
            break;
          case FillMethod::Radial: {
            std::vector<Vec2> fan = radial_fill_fan(f);
            for (std::size_t i = 1; i + 1 < fan.size(); ++i)
              for (const Vec2& p : {fan[0], fan[i], fan[i + 1]})
                em.vertex(r.x + p.x * r.w, r.y + p.y * r.h, p.x, p.y, c);
            break;
          }
          default:
            em.quad(r.x, r.y, r.x + r.w, r.y + r.h, 0, 0, 1, 1, c);
            break;
        }
      }
    }
    if (txt && txt->enabled() && font && !txt->text.empty() && txt->color.a * group > 0) {
      const Canvas* cv = canvas_of(o);
      float s = cv ? cv->scale_factor(w, h) : 1;
      std::vector<TextQuad> qs =
          layout_text(*font, txt->text, txt->bold ? 1 : 0, txt->font_size * s, txt->alignment, r.x,
                      r.y, r.w, r.h);
      Color c = txt->color;
      c.a *= group;
      const float px = txt->font_size * s;
      if (txt->outline.a > 0 && px > 0) {
        // Under all the letters: a band of the outline's width around them, on the letters'
        // own quads (the distance field reaches past the band).
        Color oc = txt->outline;
        oc.a *= c.a;
        const float d = std::max(1.0f, kOutlineWidth * px);
        const float reach = d * (FontAtlas::kBaseSize / px) * FontAtlas::kFieldPerPixel;
        em.begin(UiKind::Outline, 0);
        for (const TextQuad& q : qs)
          em.quad(q.x0, q.y0, q.x1, q.y1, q.u0, q.v0, q.u1, q.v1, oc, reach);
      }
      em.begin(UiKind::Text, 0);
      for (const TextQuad& q : qs) em.quad(q.x0, q.y0, q.x1, q.y1, q.u0, q.v0, q.u1, q.v1, c);
      ++out.elements;
    }
  }
  // Drop empty batches.
  out.draws.erase(std::remove_if(out.draws.begin(), out.draws.end(),
                                 [](const UiDraw& d) { return d.count == 0; }),
                  out.draws.end());
}

}  // namespace tf::render
