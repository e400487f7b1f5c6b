// UI layout (canvas scaling, anchors, pivots), the press hit test, the input phase and buttons.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "Recorder.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/ui/Ui.h"

namespace tf::test {
namespace {

using Lines = std::vector<std::string>;
using Rect = RectTransform::Rect;

void expect_rect(const Rect& r, const Rect& want) {
  EXPECT_NEAR(r.x, want.x, 1e-3);
  EXPECT_NEAR(r.y, want.y, 1e-3);
  EXPECT_NEAR(r.w, want.w, 1e-3);
  EXPECT_NEAR(r.h, want.h, 1e-3);
}

// One element of a layout table, and the rectangle it must take.
struct ElementCase {
  const char* what;
  Vec2 amin, amax, pivot, pos, size;
  Rect canvas;  // reference units of a 1080 x 1920 canvas
};

// The case's element, placed on a fresh canvas of `w`.
RectTransform& add_element(World& w, const ElementCase& c) {
  Object& canvas = w.create_object("Canvas");
  canvas.add<Canvas>();
  Object& o = w.create_object("O", &canvas);
  auto& rt = o.add<RectTransform>();
  rt.anchor_min = c.amin;
  rt.anchor_max = c.amax;
  rt.pivot = c.pivot;
  rt.position = c.pos;
  rt.size = c.size;
  return rt;
}

TEST(UiLayout, RectFromAnchorsPivotAndSize) {
  using Case = ElementCase;
  std::vector<Case> cases = {
      {"centred point anchors",
       {.5f, .5f},
       {.5f, .5f},
       {.5f, .5f},
       {0, 0},
       {100, 100},
       {490, 910, 100, 100}},
      {"stretched", {0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {0, 0}, {0, 0, 1080, 1920}},
      {"stretched with margins",
       {0, 0},
       {1, 1},
       {.5f, .5f},
       {0, 0},
       {-100, -200},
       {50, 100, 980, 1720}},
      {"bottom left", {0, 0}, {0, 0}, {0, 0}, {10, 20}, {200, 100}, {10, 20, 200, 100}},
      {"top right", {1, 1}, {1, 1}, {1, 1}, {-10, -10}, {100, 50}, {970, 1860, 100, 50}},
      {"pivot top left", {.5f, .5f}, {.5f, .5f}, {0, 1}, {0, 0}, {100, 100}, {540, 860, 100, 100}},
      {"bar along the bottom", {0, 0}, {1, 0}, {.5f, 0}, {0, 30}, {-40, 60}, {20, 30, 1040, 60}},
      {"moved stretch",
       {.25f, .5f},
       {.75f, .5f},
       {.5f, .5f},
       {100, -50},
       {0, 80},
       {370, 870, 540, 80}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    World w;
    w.input().set_screen_size(540, 960);  // half the reference resolution
    RectTransform& rt = add_element(w, c);
    expect_rect(rt.canvas_rect(), c.canvas);
    expect_rect(rt.screen_rect(540, 960),
                {c.canvas.x / 2, c.canvas.y / 2, c.canvas.w / 2, c.canvas.h / 2});
    EXPECT_NEAR(rt.width(), c.canvas.w, 1e-3);
    EXPECT_NEAR(rt.height(), c.canvas.h, 1e-3);
  }
}

TEST(UiLayout, ElementsOfTheCanvasKeepInsideTheSafeInsetsUnlessStretchedAcross) {
  // Insets of 10, 40, 20, 30 screen pixels (left, top, right, bottom) on a 540 x 960 screen:
  // 20, 80, 40, 60 reference units, a safe area from (20, 60) to (1040, 1840).
  using Case = ElementCase;
  std::vector<Case> cases = {
      {"top right button", {1, 1}, {1, 1}, {1, 1}, {-10, -10}, {100, 50}, {930, 1780, 100, 50}},
      {"bottom left label", {0, 0}, {0, 0}, {0, 0}, {10, 20}, {200, 100}, {30, 80, 200, 100}},
      {"centred point anchors",
       {.5f, .5f},
       {.5f, .5f},
       {.5f, .5f},
       {0, 0},
       {100, 100},
       {480, 900, 100, 100}},
      {"backdrop stretched both ways",
       {0, 0},
       {1, 1},
       {.5f, .5f},
       {0, 0},
       {0, 0},
       {0, 0, 1080, 1920}},
      {"bar along the bottom: full width, above the bottom inset",
       {0, 0},
       {1, 0},
       {.5f, 0},
       {0, 30},
       {-40, 60},
       {20, 90, 1040, 60}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    World w;
    w.input().set_screen_size(540, 960);
    w.input().set_safe_insets({10, 40, 20, 30});
    RectTransform& rt = add_element(w, c);
    expect_rect(rt.canvas_rect(), c.canvas);
    // A child of the element follows it.
    Object& child = w.create_object("Child", &rt.object());
    auto& crt = child.add<RectTransform>();
    crt.anchor_min = {0, 0};
    crt.anchor_max = {1, 1};
    crt.size = {0, 0};
    expect_rect(crt.canvas_rect(), c.canvas);
  }
}

TEST(UiLayout, ChildRectsAreRelativeToTheParentRect) {
  World w;
  w.input().set_screen_size(540, 960);
  Object& canvas = w.create_object("Canvas");
  canvas.add<Canvas>();
  canvas.add<RectTransform>();  // a canvas's own rectangle is the whole canvas
  Object& panel = w.create_object("Panel", &canvas);
  auto& prt = panel.add<RectTransform>();
  prt.size = {400, 400};
  Object& plain = w.create_object("Plain", &panel);  // no rectangle: passes its parent's on
  Object& left = w.create_object("Left", &plain);
  auto& lrt = left.add<RectTransform>();
  lrt.anchor_min = {0, 0};
  lrt.anchor_max = {0.5f, 1};
  lrt.size = {0, 0};
  expect_rect(canvas.get<RectTransform>()->canvas_rect(), {0, 0, 1080, 1920});
  expect_rect(canvas.get<RectTransform>()->screen_rect(540, 960), {0, 0, 540, 960});
  // The default anchors and pivot centre the panel: (1080 - 400) / 2 = 340 and (1920 - 400) / 2 =
  // 760. Left then takes half of that 400 width from the same corner, which shows that the panel's
  // rectangle came through Plain.
  expect_rect(prt.canvas_rect(), {340, 760, 400, 400});
  expect_rect(lrt.canvas_rect(), {340, 760, 200, 400});
  expect_rect(lrt.screen_rect(540, 960), {170, 380, 100, 200});

  // Width and height setters keep the anchors and change the size.
  lrt.set_width(150);
  // The anchors still span 200, so a width of 150 needs a size of -50; the centred pivot splits
  // the loss, moving the left edge in by 25.
  expect_rect(lrt.canvas_rect(), {340 + 25, 760, 150, 400});
  prt.set_height(100);
  EXPECT_NEAR(prt.height(), 100, 1e-4);
  EXPECT_NEAR(prt.width(), 400, 1e-4);
}

TEST(UiLayout, CanvasScaleMatchesWidthOrHeight) {
  struct Case {
    float w, h, match, scale;
  };
  // The 1080 x 1080 screen has ratios of 1 in width and 0.5625 in height; match 0 takes the first
  // and 1 the second. Halfway, the result is their geometric mean, sqrt(0.5625) = 0.75, not the
  // average 0.78125. With equal ratios, as at 2160 x 3840, match makes no difference.
  for (Case c : {Case{540, 960, 0.5f, 0.5f}, Case{1080, 1080, 0, 1}, Case{1080, 1080, 1, 0.5625f},
                 Case{1080, 1080, 0.5f, 0.75f}, Case{2160, 3840, 0.3f, 2}}) {
    World w;
    w.input().set_screen_size(c.w, c.h);
    Object& canvas = w.create_object("Canvas");
    canvas.add<Canvas>().match = c.match;
    EXPECT_NEAR(canvas.get<Canvas>()->scale_factor(c.w, c.h), c.scale, 1e-5);
    // A centred 100 x 100 element keeps its reference size times the scale, and stays centred.
    Object& o = w.create_object("O", &canvas);
    auto& rt = o.add<RectTransform>();
    Rect r = rt.screen_rect(c.w, c.h);
    EXPECT_NEAR(r.w, 100 * c.scale, 1e-3);
    EXPECT_NEAR(r.x + r.w / 2, c.w / 2, 1e-3);
    EXPECT_NEAR(r.y + r.h / 2, c.h / 2, 1e-3);
  }
}

TEST(UiLayout, AnExpandingCanvasHoldsItsWholeReferenceRectangleOnEveryScreen) {
  struct Case {
    float w, h, scale;  // screen pixels; pixels per reference unit
  };
  for (Case c : {Case{540, 960, 0.5f}, Case{390, 844, 390.0f / 1080}, Case{768, 1024, 0.5333333f},
                 Case{1280, 720, 0.375f}, Case{2160, 3840, 2}}) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    World w;
    Object& canvas = w.create_object("Canvas");
    Canvas& cv = canvas.add<Canvas>();
    cv.expand = true;
    cv.match = 1;  // unused
    EXPECT_NEAR(cv.scale_factor(c.w, c.h), c.scale, 1e-5);
    // The reference rectangle, centred, lies on the screen and touches two of its edges.
    Object& o = w.create_object("O", &canvas);
    auto& rt = o.add<RectTransform>();
    rt.size = {1080, 1920};
    Rect r = rt.screen_rect(c.w, c.h);
    EXPECT_GE(r.x, -1e-3);
    EXPECT_GE(r.y, -1e-3);
    EXPECT_LE(r.x + r.w, c.w + 1e-3);
    EXPECT_LE(r.y + r.h, c.h + 1e-3);
    EXPECT_TRUE(std::abs(r.w - c.w) < 1e-2 || std::abs(r.h - c.h) < 1e-2);
  }
}

// Screen 540 x 960 (scale 0.5 of the reference 1080 x 1920).
const char* kPressScene = R"({"objects": [
  {"name": "Watcher", "components": [{"type": "Recorder"}]},
  {"name": "TopCanvas", "components": [{"type": "Canvas", "sort_order": 1}], "children": [
    {"name": "Corner", "components": [
      {"type": "RectTransform", "anchor_min": [0, 0], "anchor_max": [0, 0], "pivot": [0, 0]},
      {"type": "Image"}, {"type": "Recorder"}]}
  ]},
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Back", "components": [
      {"type": "RectTransform", "anchor_min": [0, 0], "anchor_max": [1, 1], "size": [0, 0]},
      {"type": "Image"}, {"type": "Recorder"}]},
    {"name": "Panel", "components": [
      {"type": "RectTransform", "size": [400, 400]}, {"type": "Image"}, {"type": "PressTaker"},
      {"type": "Recorder"}],
     "children": [
       {"name": "Holder", "children": [
         {"name": "Icon", "components": [{"type": "RectTransform"}, {"type": "Image"},
                                         {"type": "Recorder"}]}]},
       {"name": "Caption", "components": [{"type": "RectTransform", "size": [400, 400]},
                                          {"type": "Text", "text": "not a target"}]}
     ]},
    {"name": "Overlay", "components": [
      {"type": "RectTransform", "anchor_min": [0, 0], "anchor_max": [1, 1], "size": [0, 0]},
      {"type": "Image", "raycast_target": false}]},
    {"name": "Ghost", "components": [
      {"type": "RectTransform", "anchor_min": [0, 0], "anchor_max": [1, 1], "size": [0, 0]},
      {"type": "Image", "enabled": false}]},
    {"name": "Hidden", "active": false, "components": [
      {"type": "RectTransform", "anchor_min": [0, 0], "anchor_max": [1, 1], "size": [0, 0]},
      {"type": "Image"}, {"type": "PressTaker"}]}
  ]}
]})";

TEST(UiPress, TopmostTargetUnderThePointerBubblesToATaker) {
  RecWorld t;
  t.world.input().set_screen_size(540, 960);
  ASSERT_EQ(t.build(kPressScene), Lines{});
  struct Case {
    Vec2 p;
    const char* target;  // null: nothing
  };
  // In pixels Panel covers x 170 to 370 and y 380 to 580, and Icon the middle 50 x 50. Overlay,
  // Ghost and Hidden are full-size and come after Panel among the siblings, so these hits also
  // prove that an image with raycast_target off, a disabled one and an inactive object are passed
  // over, as is the Text of Caption.
  for (Case c : {Case{{270, 480}, "Panel"},  // Icon, bubbled through Holder to Panel
                 Case{{340, 480}, "Panel"},  // Panel's own image
                 Case{{10, 900}, "Back"},    // no taker above: the hit itself
                 Case{{10, 10}, "Corner"},   // the canvas with the higher sort order
                 Case{{60, 60}, "Back"},     // just outside Corner (50 x 50 pixels)
                 Case{{-1, 480}, nullptr}, Case{{270, 961}, nullptr}}) {
    Object* hit = ui_press_target(t.world, c.p);
    EXPECT_EQ(hit ? hit->name() : "(none)", c.target ? c.target : "(none)")
        << "at " << c.p.x << ", " << c.p.y;
  }
  // An element becomes a target once active, and stops being one when its canvas goes.
  t.obj("Hidden").set_active(true);
  EXPECT_EQ(ui_press_target(t.world, {10, 900}), &t.obj("Hidden"));
  // Hidden itself stays active, but an inactive ancestor takes it out. Corner, on its own canvas,
  // still answers, though not at {10, 900}, which is outside its 50 x 50 pixels.
  t.obj("Canvas").set_active(false);
  EXPECT_EQ(ui_press_target(t.world, {10, 900}), nullptr);
  EXPECT_EQ(ui_press_target(t.world, {10, 10}), &t.obj("Corner"));

  // Canvases made, moved under another canvas and destroyed after the first look-ups count
  // from then on.
  Object& late = t.world.create_object("Late");
  // 100 outranks the 1 of TopCanvas, so Cover wins over Corner at {10, 10} while Late is a root
  // object.
  late.add<Canvas>().sort_order = 100;
  Object& cover = t.world.create_object("Cover", &late);
  RectTransform& r = cover.add<RectTransform>();
  r.anchor_min = {0, 0};
  r.anchor_max = {1, 1};
  r.size = {0, 0};
  cover.add<Image>();
  EXPECT_EQ(ui_press_target(t.world, {10, 10}), &cover);
  // Under the lower canvas it draws in that canvas's turn, beneath Corner.
  t.obj("Canvas").set_active(true);
  late.set_parent(&t.obj("Canvas"));
  // Once nested, Late's own 100 is not compared with TopCanvas's 1; the order of the outer canvas
  // decides.
  EXPECT_EQ(ui_press_target(t.world, {10, 10}), &t.obj("Corner"));
  late.set_parent(nullptr);
  EXPECT_EQ(ui_press_target(t.world, {10, 10}), &cover);
  t.world.destroy(late);
  // A frame of zero length lets the destruction take effect without adding game time.
  t.world.run_frames(1, 0);
  EXPECT_EQ(ui_press_target(t.world, {10, 10}), &t.obj("Corner"));
}

TEST(UiPress, InputPhaseMarksOverUiAndDeliversToTheTarget) {
  RecWorld t;
  t.world.input().set_screen_size(540, 960);
  ASSERT_EQ(t.build(kPressScene), Lines{});
  std::vector<std::string> seen;
  // Update runs after the input phase, so seen gets one entry per frame with the flags as game
  // code finds them.
  t.rec("Watcher").on["update"] = [&](Recorder& r) {
    const Input& in = r.world().input();
    seen.push_back(std::string(in.pressed_this_frame() ? "pressed" : "-") +
                   (in.pointer_over_ui() ? " over ui" : ""));
  };
  t.world.run_steps(1);
  t.log().take();
  t.world.input().queue_press({270, 480});
  t.world.run_steps(1);
  // Icon is the image under the point, but the press bubbles up to Panel, where PressTaker answers
  // before Recorder, the order in which the scene lists them.
  EXPECT_EQ(t.log().only({"taken", "press"}), (Lines{"Panel.taken", "Panel.press"}));
  EXPECT_EQ(t.rec("Icon").pressed, 0);

  t.obj("Canvas").set_active(false);
  t.obj("TopCanvas").set_active(false);
  t.world.input().queue_press({270, 480});
  // The press still registers with no UI under it, and the second step shows that the pressed flag
  // lasts a single frame. The pointer position outlives it.
  t.world.run_steps(2);
  EXPECT_EQ(seen, (Lines{"-", "pressed over ui", "pressed", "-"}));
  EXPECT_EQ(t.world.input().pointer_position(), (Vec2{270, 480}));
}

// The scene's ray answers only where the UI does not, whichever of the two a world makes
// first: here the physics world exists before any UI element.
TEST(UiPress, UiAnswersBeforeTheSceneRayWhateverWasCreatedFirst) {
  RecWorld t;
  t.world.input().set_screen_size(540, 960);
  PhysicsWorld::of(t.world);
  ASSERT_EQ(t.build(R"({"objects": [
    {"name": "Box", "position": [0, 0, 5],
     "components": [{"type": "BoxCollider"}, {"type": "Recorder"}]},
    {"name": "Cam", "components": [{"type": "Camera"}]},
    {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
      {"name": "Cover", "components": [
        {"type": "RectTransform", "anchor_min": [0, 0], "anchor_max": [1, 1]},
        {"type": "Image"}, {"type": "Recorder"}]}]}
  ]})"),
            Lines{});
  t.world.run_steps(1);
  t.log().take();
  // {270, 480} is the centre of the screen, so the camera's forward ray runs into Box at z = 5.
  // Both could answer; a log with Cover alone shows that the UI hit kept the ray out.
  t.world.input().queue_press({270, 480});
  t.world.run_steps(1);
  EXPECT_EQ(t.log().only({"press"}), Lines{"Cover.press"});
  EXPECT_TRUE(t.world.input().pointer_over_ui());
  t.log().take();

  // With the canvas off the same press goes on to Box, and pointer_over_ui must turn false again
  // although an object did take the press.
  t.obj("Canvas").set_active(false);
  t.world.input().queue_press({270, 480});
  t.world.run_steps(1);
  EXPECT_EQ(t.log().only({"press"}), Lines{"Box.press"});
  EXPECT_FALSE(t.world.input().pointer_over_ui());
}

// Four default-size elements, 50 x 50 pixels on a 540 x 960 screen, sit in the corners, since a
// pivot equal to the anchor keeps the element inside: Add bottom left, Ping bottom right, Wrong
// top left, Off top right. A press 5 pixels in from a corner therefore picks one button. The
// buttons refer to Counter by its id, not its name.
const char* kButtonScene = R"({"objects": [
  {"id": "counter", "name": "Counter", "components": [{"type": "Recorder"}]},
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Add", "components": [
      {"type": "RectTransform", "anchor_min": [0, 0], "anchor_max": [0, 0], "pivot": [0, 0]},
      {"type": "Image"},
      {"type": "Button", "target": "counter", "component": "Recorder", "operation": "Add",
       "argument": 5}]},
    {"name": "Ping", "components": [
      {"type": "RectTransform", "anchor_min": [1, 0], "anchor_max": [1, 0], "pivot": [1, 0]},
      {"type": "Image"},
      {"type": "Button", "target": "counter", "component": "Recorder", "operation": "Ping"}]},
    {"name": "Wrong", "components": [
      {"type": "RectTransform", "anchor_min": [0, 1], "anchor_max": [0, 1], "pivot": [0, 1]},
      {"type": "Image"},
      {"type": "Button", "target": "counter", "component": "Recorder", "operation": "Nope"}]},
    {"name": "Off", "components": [
      {"type": "RectTransform", "anchor_min": [1, 1], "anchor_max": [1, 1], "pivot": [1, 1]},
      {"type": "Image"}, {"type": "Recorder"},
      {"type": "Button", "target": "counter", "component": "Recorder", "operation": "Add",
       "argument": 100, "interactable": false}]}
  ]}
]})";

TEST(UiButton, CallsTheBoundOperation) {
  RecWorld t;
  t.world.input().set_screen_size(540, 960);
  ASSERT_EQ(t.build(kButtonScene), Lines{});
  Recorder& counter = t.rec("Counter");
  auto press = [&](Vec2 p) {
    t.world.input().queue_press(p);
    t.world.run_steps(1);
  };
  press({5, 5});
  press({5, 5});
  press({535, 5});
  EXPECT_EQ(counter.amount, 10);
  // Ping has no argument and leaves the amount alone. The filter names Add(100) as well, so a call
  // from Off would show up here.
  EXPECT_EQ(t.log().only({"Add(5)", "Ping", "Add(100)"}),
            (Lines{"Counter.Add(5)", "Counter.Add(5)", "Counter.Ping"}));

  // Not interactable: the press lands on the element, the operation is not called.
  press({535, 955});
  // Off has a Recorder beside its Button, which tells a press that arrived from an operation that
  // ran; a call would have made the amount 110.
  EXPECT_EQ(t.rec("Off").pressed, 1);
  EXPECT_EQ(counter.amount, 10);

  // An unknown operation is a content error: logged once, the game goes on.
  press({5, 955});
  press({5, 955});
  press({5, 5});
  EXPECT_EQ(counter.amount, 15);
  EXPECT_EQ(t.world.events().count("error"), 1);
  ASSERT_EQ(t.errors.size(), 1u);
  EXPECT_EQ(t.errors[0],
            "Canvas/Wrong Button.on_press: Button: Recorder has no bindable operation 'Nope'");

  // The target gone: a missing reference, logged once.
  t.world.destroy(t.obj("Counter"));
  // counter refers to a component of the destroyed object, so it must not be read from here on.
  press({5, 5});
  press({5, 5});
  ASSERT_EQ(t.errors.size(), 2u);
  EXPECT_EQ(t.errors[1], "Canvas/Add Button.on_press: target: missing object reference");
}

// A table image, a group of buttons that follows it, and a group nested in that one.
TEST(UiCanvasGroup, ChildrenTakeTheGroupsAlphaClampedAndNested) {
  World w;
  Object& canvas = w.create_object("Canvas");
  canvas.add<Canvas>();
  Object& table = w.create_object("Table", &canvas);
  Image& table_img = table.add<Image>();
  Object& buttons = w.create_object("Buttons", &canvas);
  CanvasGroup& group = buttons.add<CanvasGroup>();
  group.alpha = 0.25f;  // ignored while alpha_from is set
  // From here the image's alpha replaces the group's own. Changes to it count at the next
  // ui_group_alpha call, with no frame run in between.
  group.alpha_from = &table_img;
  Object& play = w.create_object("Play", &buttons);
  Object& inner = w.create_object("Inner", &buttons);
  inner.add<CanvasGroup>().alpha = 0.5f;
  Object& deep = w.create_object("Deep", &inner);

  struct Case {
    float table_alpha, play, deep;
  };
  // The followed alpha is clamped to 0..1 and then multiplied down the nesting: 0.4 gives Play 0.4
  // and Deep 0.4 * 0.5 = 0.2, while 1.1 counts as 1 and leaves Deep at 0.5. Were the group's 0.25
  // also applied, Play would get 0.1.
  for (const Case& c :
       {Case{0, 0, 0}, Case{0.4f, 0.4f, 0.2f}, Case{1.1f, 1, 0.5f}, Case{-0.1f, 0, 0}}) {
    SCOPED_TRACE(c.table_alpha);
    table_img.set_alpha(c.table_alpha);
    EXPECT_FLOAT_EQ(ui_group_alpha(play), c.play);
    EXPECT_FLOAT_EQ(ui_group_alpha(deep), c.deep);
    EXPECT_FLOAT_EQ(ui_group_alpha(table), 1);  // outside the group
  }
  // Without a followed image the group's own alpha holds; a disabled group counts for nothing.
  group.alpha_from = Ref<Image>();
  EXPECT_FLOAT_EQ(ui_group_alpha(play), 0.25f);
  group.set_enabled(false);
  // Just Inner's 0.5 is left; with the outer group on, it would be 0.25 * 0.5 = 0.125.
  EXPECT_FLOAT_EQ(ui_group_alpha(deep), 0.5f);
}

}  // namespace
}  // namespace tf::test
