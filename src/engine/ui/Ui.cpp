#include "engine/ui/Ui.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <typeinfo>

#include "engine/core/ComponentTypes.h"
#include "engine/core/World.h"
#include "engine/ui/UiPresses.h"

namespace tf {

float Canvas::scale_factor(float w, float h) const {
  if (reference_resolution.x <= 0 || reference_resolution.y <= 0 || w <= 0 || h <= 0) return 1;
  if (expand) return std::min(w / reference_resolution.x, h / reference_resolution.y);
  float lw = std::log2(w / reference_resolution.x);
  float lh = std::log2(h / reference_resolution.y);
  float m = std::clamp(match, 0.0f, 1.0f);
  return std::exp2(lw + (lh - lw) * m);
}

namespace {

const Canvas* canvas_of(const Object& o) {
  for (const Object* p = &o; p; p = p->parent())
    if (const Canvas* c = p->get<Canvas>()) return c;
  return nullptr;
}

// The parent's rectangle in reference units: the canvas spans the reference area as scaled
// to the screen's aspect. A canvas's own elements are laid out in its safe area (the screen
// less the input's safe insets), except along an axis they stretch across from edge to edge
// (anchors 0 and 1): backdrops still cover the whole screen, corner buttons clear the notch.
RectTransform::Rect parent_rect(const Object& o, float screen_w, float screen_h) {
  const Object* p = o.parent();
  while (p && !p->get<RectTransform>() && !p->get<Canvas>()) p = p->parent();
  if (p && !p->get<Canvas>()) return p->get<RectTransform>()->canvas_rect();
  const Canvas* c = p ? p->get<Canvas>() : nullptr;
  float s = c ? c->scale_factor(screen_w, screen_h) : 1;
  RectTransform::Rect r{0, 0, screen_w / s, screen_h / s};
  const RectTransform* self = o.get<RectTransform>();
  if (!c || !self) return r;
  const Input::Insets& in = o.world().input().safe_insets();
  if (self->anchor_min.x > 0 || self->anchor_max.x < 1) {
    r.x = in.left / s;
    r.w = std::max(0.0f, screen_w - in.left - in.right) / s;
  }
  if (self->anchor_min.y > 0 || self->anchor_max.y < 1) {
    r.y = in.bottom / s;
    r.h = std::max(0.0f, screen_h - in.top - in.bottom) / s;
  }
  return r;
}

// The whole canvas, in reference units, when `o` is a canvas's own object.
bool canvas_area(const Object& o, float screen_w, float screen_h, RectTransform::Rect& out) {
  const Canvas* c = o.get<Canvas>();
  if (!c) return false;
  float s = c->scale_factor(screen_w, screen_h);
  out = {0, 0, screen_w / s, screen_h / s};
  return true;
}

}  // namespace

// Anchors are fractions of the parent's rectangle, and size is added to the span between them. For
// a parent 1000 wide with anchors 0 and 1, size.x -100, pivot 0.5 and position 0, the width is
// 900, the pivot lies at 500 and the left edge at 50. Nothing is cached, so each call walks up the
// parents again.
RectTransform::Rect RectTransform::canvas_rect() const {
  const Input& in = object().world().input();
  float sw = in.screen_width(), sh = in.screen_height();
  Rect whole;
  if (canvas_area(object(), sw, sh, whole)) return whole;  // a canvas's rectangle is the canvas
  Rect pr = parent_rect(object(), sw, sh);
  float amin_x = pr.x + pr.w * anchor_min.x, amin_y = pr.y + pr.h * anchor_min.y;
  float amax_x = pr.x + pr.w * anchor_max.x, amax_y = pr.y + pr.h * anchor_max.y;
  float w = (amax_x - amin_x) + size.x;
  float h = (amax_y - amin_y) + size.y;
  float px = amin_x + (amax_x - amin_x) * pivot.x + position.x;
  float py = amin_y + (amax_y - amin_y) * pivot.y + position.y;
  return {px - w * pivot.x, py - h * pivot.y, w, h};
}

// The arguments only set the scale; canvas_rect() reads the screen size from the world's input, so
// both must be the same size for a consistent result.
RectTransform::Rect RectTransform::screen_rect(float screen_w, float screen_h) const {
  Rect r = canvas_rect();
  const Canvas* c = canvas_of(object());
  float s = c ? c->scale_factor(screen_w, screen_h) : 1;
  return {r.x * s, r.y * s, r.w * s, r.h * s};
}

void RectTransform::on_attach() { world().system<UiPresses>(); }

float RectTransform::width() const { return canvas_rect().w; }

float RectTransform::height() const { return canvas_rect().h; }

// Size is an offset from the anchored span, so only the difference is added. Stretched over a
// parent 1000 wide with size.x 0, set_width(800) makes size.x -200. On a canvas's own object the
// width stays that of the canvas, whatever the size.
void RectTransform::set_width(float w) { size.x += w - width(); }
void RectTransform::set_height(float h) { size.y += h - height(); }

Vec3 layout_position(const Object& o) {
  Vec3 p = o.local_position();
  if (const RectTransform* r = o.get<RectTransform>()) {
    p.x = r->position.x;
    p.y = r->position.y;
  }
  return p;
}

// Counterpart of layout_position(): with a rectangle, x and y live in its position while z stays
// in the object's local position, whose x and y are kept.
void set_layout_position(Object& o, const Vec3& p) {
  if (RectTransform* r = o.get<RectTransform>()) {
    r->position = {p.x, p.y};
    Vec3 lp = o.local_position();
    if (lp.z != p.z) o.set_local_position({lp.x, lp.y, p.z});
    return;
  }
  o.set_local_position(p);
}

void Image::set_fill_amount(float f) {
  // std::clamp would let NaN through, since each comparison with it is false.
  if (std::isnan(f)) f = 0;
  fill_amount_ = std::clamp(f, 0.0f, 1.0f);
}

float CanvasGroup::group_alpha() const {
  // A linked image overrides the group's own alpha.
  const Image* from = alpha_from.get();
  return std::clamp(from ? from->alpha() : alpha, 0.0f, 1.0f);
}

// Multiplies the enabled groups from the object up to its root: two nested groups at 0.5 give
// 0.25.
float ui_group_alpha(const Object& o) {
  float a = 1;
  for (const Object* p = &o; p; p = p->parent())
    if (const CanvasGroup* g = p->get<CanvasGroup>(); g && g->enabled()) a *= g->group_alpha();
  return a;
}

// The component and operation are looked up by name at press time, so a wrong name in the content
// shows up as a ContentError on the press. A button that is not interactable returns before any
// lookup.
void Button::on_press() {
  if (!interactable) return;
  Object& t = *target;
  Component* c = t.get(component);
  if (!c) throw ContentError("Button: object '" + t.path() + "' has no " + component);
  const TypeInfo* ti = c->type_info();
  const ComponentTypes* types = world().component_types();
  if (!ti || !types || !types->call_op(*ti, *c, operation, argument))
    throw ContentError("Button: " + component + " has no bindable operation '" + operation + "'");
}

namespace {

// Every Canvas of a world with its object, in creation order, found again only when the
// world's structure version moves (a canvas can only come or go with it).
struct CanvasList {
  // The largest value serves as "not filled yet", so the first call builds the list.
  uint64_t version = ~uint64_t{0};
  std::vector<std::pair<const Canvas*, Object*>> all;
};

}  // namespace

std::vector<RectTransform*> ui_draw_order(World& world) {
  CanvasList& list = world.shared<CanvasList>();
  if (list.version != world.structure_version()) {
    list.all.clear();
    // Canvas is final: its exact type is a cheaper test than a dynamic_cast.
    for (Object* o : world.objects())
      for (const auto& c : o->components())
        if (typeid(*c) == typeid(Canvas)) {
          list.all.push_back({static_cast<const Canvas*>(c.get()), o});
          break;
        }
    list.version = world.structure_version();
  }
  // Roots of the UI: canvases not under another one (parents may change at any time).
  std::vector<std::pair<const Canvas*, Object*>> canvases;
  for (auto& [c, o] : list.all)
    if (!o->parent() || !canvas_of(*o->parent())) canvases.push_back({c, o});
  // The stable sort leaves canvases with equal sort_order in creation order. The order of a nested
  // canvas is not consulted, since it is drawn within its root's walk.
  std::stable_sort(canvases.begin(), canvases.end(),
                   [](auto& a, auto& b) { return a.first->sort_order < b.first->sort_order; });
  std::vector<RectTransform*> out;
  for (auto& [c, root] : canvases) {
    if (!root->active_in_hierarchy()) continue;
    // Depth first, children in order: later siblings draw on top.
    std::function<void(Object*)> walk = [&](Object* o) {
      // An inactive object hides its whole subtree, as its children are not visited.
      if (!o->active_in_hierarchy()) return;
      if (RectTransform* r = o->get<RectTransform>()) out.push_back(r);
      for (Object* ch : o->children()) walk(ch);
    };
    walk(root);
  }
  return out;
}

Object* ui_press_target(World& world, Vec2 p) {
  const Input& in = world.input();
  auto order = ui_draw_order(world);
  // Backwards through the drawing order, so the topmost hit wins.
  for (auto it = order.rbegin(); it != order.rend(); ++it) {
    RectTransform* r = *it;
    Object& o = r->object();
    const Image* img = o.get<Image>();
    const Text* txt = o.get<Text>();
    bool target = (img && img->enabled() && img->raycast_target) ||
                  (txt && txt->enabled() && txt->raycast_target);
    if (!target) continue;
    if (!r->screen_rect(in.screen_width(), in.screen_height()).contains(p)) continue;
    // The press goes to the nearest object, from the hit one upwards, with a component that takes
    // presses; a label thus passes it to its button. If there is none, the hit object itself is
    // returned and still covers what lies beneath it.
    for (Object* h = &o; h; h = h->parent())
      for (auto& c : h->components())
        if (c->takes_presses()) return h;
    return &o;
  }
  return nullptr;
}

}  // namespace tf
