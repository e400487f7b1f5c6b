// UI: canvases scaled from a reference resolution, rectangles with anchors, images, texts and
// designer-bound buttons. Layout and the press hit test share one computation.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Assets.h"
#include "engine/core/Component.h"
#include "engine/core/Errors.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace tf {

template <class T>
class TypeBuilder;

// Root of a UI tree. Its rectangle is the whole screen, measured in reference units.
class Canvas final : public Component {
 public:
  static constexpr const char* kTypeName = "Canvas";
  static void reflect(TypeBuilder<Canvas>& b);

  Vec2 reference_resolution{1080, 1920};
  float match = 0.5f;      // 0 scales with the screen width, 1 with its height
  int32_t sort_order = 0;  // higher draws on top
  // Scale so that the whole reference rectangle fits on the screen (the smaller of the width
  // and height ratios): the canvas is then at least the reference size in both directions,
  // and `match` is unused. A layout made for the reference size fits every aspect.
  bool expand = false;

  // Screen pixels per reference unit for a screen of w x h pixels.
  float scale_factor(float w, float h) const;
};

// Screen-space rectangle, in reference units of the canvas. Point anchors (min == max) make
// `size` the rectangle's size.
class RectTransform : public Component {
 public:
  // Creates the world's UI press picker.
  void on_attach() override;
  static constexpr const char* kTypeName = "RectTransform";
  static void reflect(TypeBuilder<RectTransform>& b);

  Vec2 anchor_min{0.5f, 0.5f};
  Vec2 anchor_max{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 position;        // of the pivot, relative to the anchors
  Vec2 size{100, 100};  // added to the anchors' span

  float width() const;  // current width in reference units, from the last layout
  float height() const;
  void set_width(float w);   // keeps the height
  void set_height(float h);  // keeps the width

  struct Rect {
    float x = 0, y = 0, w = 0, h = 0;  // bottom-left corner and size
    bool contains(Vec2 p) const { return p.x >= x && p.x <= x + w && p.y >= y && p.y <= y + h; }
  };
  // Rectangle in screen pixels for a screen of w x h (y up), computed from the canvas down.
  Rect screen_rect(float screen_w, float screen_h) const;
  // Rectangle in the canvas's reference units.
  Rect canvas_rect() const;
};

enum class FillMethod : int32_t { None = 0, Horizontal = 1, Vertical = 2, Radial = 3 };

class Image : public Component {
 public:
  static constexpr const char* kTypeName = "Image";
  static void reflect(TypeBuilder<Image>& b);

  Color color{1, 1, 1, 1};
  SpriteRef sprite;
  int32_t fill_method = 0;  // FillMethod
  bool raycast_target = true;

  float fill_amount() const { return fill_amount_; }
  void set_fill_amount(float f);  // kept in 0..1
  float alpha() const { return color.a; }
  void set_alpha(float a) { color.a = a; }
  bool takes_presses() const override { return false; }

 private:
  float fill_amount_ = 1;
};

class Text : public Component {
 public:
  static constexpr const char* kTypeName = "Text";
  static void reflect(TypeBuilder<Text>& b);

  std::string text;
  Color color{1, 1, 1, 1};
  float font_size = 48;   // reference units
  int32_t alignment = 1;  // 0 left, 1 centre, 2 right
  bool bold = false;
  bool raycast_target = false;
  // Drawn around the letters (0.06 of the letter height out) so the text reads on any
  // background; none while its alpha is 0. Its alpha is multiplied by the text's.
  Color outline{0, 0, 0, 0};
};

// Fades a UI subtree as one: every image and text at or below this object is drawn with its
// alpha times the group's. The group's alpha is `alpha` or, when `alpha_from` is set, that
// image's alpha (so buttons fade with the table they sit on), clamped to 0..1. Groups nest by
// multiplying. Drawing only: colours and presses are untouched.
class CanvasGroup : public Component {
 public:
  static constexpr const char* kTypeName = "CanvasGroup";
  static void reflect(TypeBuilder<CanvasGroup>& b);

  float alpha = 1;
  Ref<Image> alpha_from;  // optional

  float group_alpha() const;
};

// The product of the alphas of the canvas groups on `o` and its ancestors (1 without any).
float ui_group_alpha(const Object& o);

// Calls a bindable operation of a component when pressed:
// target object, component type, operation name and, for operations taking one, an integer.
class Button : public Component {
 public:
  static constexpr const char* kTypeName = "Button";
  static void reflect(TypeBuilder<Button>& b);

  ObjRef target;
  std::string component;
  std::string operation;
  int32_t argument = 0;
  bool interactable = true;

  void on_press() override;
  bool takes_presses() const override { return interactable; }
};

// An object's local position as the scene lays it out: for a UI element (an object with a
// RectTransform) x and y are its rectangle's `position` and z the object's own; for any other
// object its local position. Animation tracks and game code that move things use these.
Vec3 layout_position(const Object& o);
void set_layout_position(Object& o, const Vec3& p);

// The object whose UI element is topmost under screen point `p` (pixels, y up), or null.
// Elements are images and texts with raycast_target on active objects; the press goes to the
// nearest object from the hit upward with a component that takes presses (else to the hit).
Object* ui_press_target(World& world, Vec2 p);
// Every UI element of the world in drawing order (canvases by sort order, then depth first).
std::vector<RectTransform*> ui_draw_order(World& world);

}  // namespace tf
