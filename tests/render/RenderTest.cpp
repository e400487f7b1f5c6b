// Pictures drawn by the renderer, read back and checked pixel by pixel.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <vector>

#include "engine/anim/Animation.h"
#include "engine/core/Camera.h"
#include "engine/core/PointLight.h"
#include "engine/render/Window.h"
#include "engine/ui/Ui.h"
#include "stb_image.h"
#include "support/RenderHarness.h"

namespace tf {
namespace {

using test::RenderWorld;

constexpr int kW = 270, kH = 480;

struct Rgb {
  int r, g, b;
};
Rgb rgb(const Pixels& p, float x, float y) {
  auto c = p.at(static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y)));
  return {c[0], c[1], c[2]};
}
int luma(Rgb c) { return (c.r * 299 + c.g * 587 + c.b * 114) / 1000; }
bool near(Rgb a, Rgb b, int tol) {
  return std::abs(a.r - b.r) <= tol && std::abs(a.g - b.g) <= tol && std::abs(a.b - b.b) <= tol;
}
// Full channels bright, empty ones dark (a lit surface keeps the texture's hue).
bool same_hue(Rgb got, Rgb want) {
  auto ok = [](int g, int w) { return w > 127 ? g > 150 : g < 40; };
  return ok(got.r, want.r) && ok(got.g, want.g) && ok(got.b, want.b);
}
std::string str(Rgb c) {
  return "(" + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + ")";
}

// No light, no ambient, no fog, black sky: a mesh shows exactly its emissive colour (below the
// renderer's highlight roll-off, which starts at 0.8).
void flat_settings(World& w) {
  SceneSettings s;
  s.ambient = {0, 0, 0, 1};
  s.light_color = {0, 0, 0, 1};
  s.clear_color = {0, 0, 0, 1};
  s.fog_color = {0, 0, 0, 1};
  s.fog_start = s.fog_end = 0;
  w.set_scene_settings(s);
}

Object& add_camera(World& w, Vec3 pos, Quat rot = {}, float fov = 60) {
  Object& o = w.create_object("Camera");
  o.set_local_position(pos);
  o.set_local_rotation(rot);
  o.add<Camera>().field_of_view = fov;
  return o;
}

MeshRenderer& add_mesh(World& w, const char* name, const char* mesh, Vec3 pos, Vec3 scale,
                       Color color, Color emissive = {0, 0, 0, 1}) {
  Object& o = w.create_object(name);
  o.set_local_position(pos);
  o.set_local_scale(scale);
  auto& m = o.add<MeshRenderer>();
  m.mesh = mesh;
  m.color = color;
  m.emissive = emissive;
  return m;
}

Object& add_canvas(World& w) {
  Object& c = w.create_object("Canvas");
  c.add<Canvas>();
  return c;
}

RectTransform& add_rect(World& w, Object& parent, const char* name, Vec2 pos, Vec2 size) {
  Object& o = w.create_object(name, &parent);
  auto& r = o.add<RectTransform>();
  r.position = pos;
  r.size = size;
  return r;
}

// ---- the 3D picture -----------------------------------------------------------------------

TEST(RenderScene, PointsAreDrawnWhereTheCameraProjectsThem) {
  TF_REQUIRE_RENDERER(r);
  struct Case {
    const char* what;
    Vec3 cam_pos;
    Vec3 cam_euler;
    float fov;
  };
  const Case cases[] = {
      {"straight ahead", {0, 0, -10}, {0, 0, 0}, 60},
      {"turned, pitched and rolled", {2, 1, -6}, {12, 25, 20}, 50},
      {"wide and looking back", {0, 3, 10}, {15, 180, 0}, 90},
  };
  const float k = 0.75f;  // below the highlights' roll-off
  const Color marks[] = {{k, 0, 0, 1}, {0, k, 0, 1}, {0, 0, k, 1}, {k, k, 0, 1}, {k, 0, k, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RenderWorld rw;
    flat_settings(rw.world);
    Object& cam = add_camera(rw.world, c.cam_pos, Quat::euler(c.cam_euler), c.fov);
    Camera& camera = *cam.get<Camera>();
    // Marks in front of the camera, spread over the picture: left/right and up/down.
    const Vec2 spots[] = {{0.5f, 0.5f}, {0.2f, 0.3f}, {0.8f, 0.25f}, {0.25f, 0.8f}, {0.75f, 0.7f}};
    std::vector<Vec3> where;
    for (int i = 0; i < 5; ++i) {
      Vec3 p = camera.screen_to_world({spots[i].x * kW, spots[i].y * kH}, 8, kW, kH);
      where.push_back(p);
      add_mesh(rw.world, "Mark", "sphere", p, {0.35f, 0.35f, 0.35f}, {0, 0, 0, 1}, marks[i]);
    }
    rw.world.frame(0);
    Pixels px = rw.draw(*r, kW, kH);
    for (int i = 0; i < 5; ++i) {
      Vec3 s = camera.world_to_screen(where[i], kW, kH);
      Rgb got = rgb(px, s.x, s.y);
      Rgb want{static_cast<int>(std::lround(marks[i].r * 255)),
               static_cast<int>(std::lround(marks[i].g * 255)),
               static_cast<int>(std::lround(marks[i].b * 255))};
      EXPECT_TRUE(near(got, want, 3))
          << "mark " << i << " at " << s.x << "," << s.y << ": " << str(got);
    }
  }
}

// A small thing at the lens (nearer than its own diameter: a hazard or a ball passing through
// the eye) is not drawn, so it never fills the view with one flat colour for a frame; farther
// out, and a big thing at any distance, is drawn.
TEST(RenderScene, ASmallMeshAtTheLensIsNotDrawn) {
  TF_REQUIRE_RENDERER(r);
  struct Case {
    const char* what;
    float distance;  // from the eye, world units
    float size;      // the sphere's diameter
    bool drawn;
  };
  const Case cases[] = {
      {"a ball at the lens", 0.45f, 0.3f, false},
      {"a hub just past the near plane", 0.55f, 0.3f, false},
      {"the same ball two diameters out", 0.95f, 0.3f, true},
      {"a big sphere close by", 2.5f, 3.4f, true},
  };
  const Color mark{0.75f, 0, 0, 1};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RenderWorld rw;
    flat_settings(rw.world);
    add_camera(rw.world, {0, 0, 0});
    add_mesh(rw.world, "Thing", "sphere", {0, 0, c.distance}, {c.size, c.size, c.size},
             {0, 0, 0, 1}, mark);
    rw.world.frame(0);
    Pixels px = rw.draw(*r, kW, kH);
    const bool red = near(rgb(px, kW / 2.0f, kH / 2.0f), {191, 0, 0}, 3);
    EXPECT_EQ(red, c.drawn) << str(rgb(px, kW / 2.0f, kH / 2.0f));
  }
}

TEST(RenderScene, LitCubeFacesDifferInBrightness) {
  TF_REQUIRE_RENDERER(r);
  RenderWorld rw;
  Vec3 eye{0, 3, -4};
  Object& cam = add_camera(rw.world, eye, Quat::look_rotation(Vec3{0, 0, 0} - eye));
  MeshRenderer& cube =
      add_mesh(rw.world, "Cube", "cube", {0, 0, 0}, {1.5f, 1.5f, 1.5f}, {0.8f, 0.8f, 0.8f, 1});
  cube.object().set_local_rotation(Quat::euler({0, 45, 0}));
  rw.world.frame(0);
  Pixels px = rw.draw(*r, kW, kH);
  Camera& c = *cam.get<Camera>();
  Quat rot = cube.object().rotation();
  auto face = [&](Vec3 local) {
    Vec3 s = c.world_to_screen(rot.rotate(local * 1.5f), kW, kH);
    return rgb(px, s.x, s.y);
  };
  Rgb top = face({0, 0.5f, 0}), left = face({0, 0, -0.5f}), right = face({0.5f, 0, 0});
  SCOPED_TRACE("top " + str(top) + " left " + str(left) + " right " + str(right));
  EXPECT_GT(luma(top), luma(left) + 10);
  EXPECT_GT(luma(top), luma(right) + 10);
  EXPECT_GT(std::abs(luma(left) - luma(right)), 10);
}

TEST(RenderScene, ShadowsFallWhereTheLightIsBlocked) {
  TF_REQUIRE_RENDERER(r);
  struct Case {
    const char* what;
    int quality;
    bool casts;
    bool dark;
  };
  const Case cases[] = {
      {"quality 2", 2, true, true},
      {"quality 3", 3, true, true},
      {"quality 1 draws no shadows", 1, true, false},
      {"a mesh that casts none", 2, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RenderWorld rw;
    SceneSettings s;
    s.light_direction = {0, -1, 0.2f};
    s.fog_start = s.fog_end = 0;
    rw.world.set_scene_settings(s);
    rw.world.set_quality_level(c.quality);
    Vec3 eye{0, 6, -8};
    Object& cam = add_camera(rw.world, eye, Quat::look_rotation(Vec3{0, 0, 1} - eye));
    add_mesh(rw.world, "Floor", "plane", {0, 0, 0}, {30, 1, 30}, {0.8f, 0.8f, 0.8f, 1});
    add_mesh(rw.world, "Block", "cube", {0, 2, 0}, {1, 1, 1}, {0.8f, 0.2f, 0.2f, 1}).shadow =
        c.casts;
    rw.world.frame(0);
    Pixels px = rw.draw(*r, kW, kH);
    Camera& camera = *cam.get<Camera>();
    Vec3 under = camera.world_to_screen({0, 0, 0.4f}, kW, kH);  // along the light from the block
    Vec3 open = camera.world_to_screen({3, 0, 0.4f}, kW, kH);
    int shade = luma(rgb(px, under.x, under.y)), lit = luma(rgb(px, open.x, open.y));
    if (c.dark) {
      EXPECT_LT(shade, lit - 40) << shade << " vs " << lit;
    } else {
      EXPECT_NEAR(shade, lit, 3);
    }
  }
}

TEST(RenderScene, GlassIsABlendOfItselfAndWhatIsBehind) {
  TF_REQUIRE_RENDERER(r);
  auto picture = [&](bool pane, bool wall) {
    RenderWorld rw;
    SceneSettings s;
    s.clear_color = s.fog_color = {0.05f, 0.05f, 0.05f, 1};
    rw.world.set_scene_settings(s);
    add_camera(rw.world, {0, 0, -5});
    // The pane comes first in creation order: it must still be drawn after the wall.
    if (pane) add_mesh(rw.world, "Pane", "cube", {0, 0, 0}, {3, 3, 0.05f}, {0.2f, 0.4f, 1, 0.4f});
    if (wall) add_mesh(rw.world, "Wall", "cube", {0, 0, 3}, {2, 2, 0.5f}, {1, 0.1f, 0.1f, 1});
    rw.world.frame(0);
    Pixels p = rw.draw(*r, kW, kH);
    return rgb(p, kW / 2.0f, kH / 2.0f);
  };
  Rgb both = picture(true, true), wall = picture(false, true), pane = picture(true, false);
  SCOPED_TRACE("both " + str(both) + " wall " + str(wall) + " pane over sky " + str(pane));
  EXPECT_LT(both.r, wall.r - 20);  // the pane tints the wall...
  EXPECT_GT(both.b, wall.b + 20);
  EXPECT_GT(both.r, pane.r + 20);  // ...and the wall shows through the pane
}

TEST(RenderScene, OverlappingPanesBlendBackToFront) {
  TF_REQUIRE_RENDERER(r);
  RenderWorld rw;
  flat_settings(rw.world);
  SceneSettings s = rw.world.scene_settings();
  s.ambient = {1, 1, 1, 1};  // unshaded colours
  rw.world.set_scene_settings(s);
  add_camera(rw.world, {0, 0, -5});
  // Created front first: a depth-writing or unsorted pass would hide or invert the back pane.
  add_mesh(rw.world, "Front", "quad", {0, 0, 0}, {2, 2, 1}, {0, 1, 0, 0.5f});
  add_mesh(rw.world, "Back", "quad", {0, 0, 1}, {2, 2, 1}, {1, 0, 0, 0.5f});
  rw.world.frame(0);
  Pixels p = rw.draw(*r, kW, kH);
  Rgb c = rgb(p, kW / 2.0f, kH / 2.0f);
  SCOPED_TRACE(str(c));
  EXPECT_GT(c.r, 30);        // the back pane is seen through the front one
  EXPECT_GT(c.g, c.r + 30);  // and the front one is on top
}

TEST(RenderScene, TexturesAreUprightOnMeshesAndImages) {
  TF_REQUIRE_RENDERER(r);
  // quadrants.png: top left red, top right green, bottom left blue, bottom right white.
  struct Spot {
    float x, y;  // 0..1 across the textured rectangle, y up
    Rgb want;
  };
  const Spot spots[] = {{0.25f, 0.75f, {255, 0, 0}},
                        {0.75f, 0.75f, {0, 255, 0}},
                        {0.25f, 0.25f, {0, 0, 255}},
                        {0.75f, 0.25f, {255, 255, 255}}};
  RenderWorld rw;
  SceneSettings s;
  s.ambient = {1, 1, 1, 1};
  s.light_color = {0, 0, 0, 1};
  s.fog_start = s.fog_end = 0;
  rw.world.set_scene_settings(s);
  Object& cam = add_camera(rw.world, {0, 0, -3});
  MeshRenderer& q = add_mesh(rw.world, "Quad", "quad", {0, 1, 0}, {1.2f, 1.2f, 1}, {1, 1, 1, 1});
  q.texture.path = "sprites/quadrants.png";
  Object& canvas = add_canvas(rw.world);
  RectTransform& rt = add_rect(rw.world, canvas, "Img", {0, -500}, {400, 400});
  rt.object().add<Image>().sprite.path = "sprites/quadrants.png";
  rw.world.frame(0);
  Pixels px = rw.draw(*r, kW, kH);
  Camera& c = *cam.get<Camera>();
  RectTransform::Rect ir = rt.screen_rect(kW, kH);
  for (const Spot& sp : spots) {
    // On the quad: its local x runs to the picture's left (the camera looks along +z).
    Vec3 world{(0.5f - sp.x) * 1.2f, 1 + (sp.y - 0.5f) * 1.2f, 0};
    Vec3 sc = c.world_to_screen(world, kW, kH);
    Rgb on_mesh = rgb(px, sc.x, sc.y);
    Rgb on_image = rgb(px, ir.x + sp.x * ir.w, ir.y + sp.y * ir.h);
    EXPECT_TRUE(same_hue(on_mesh, sp.want))
        << "mesh at " << sp.x << "," << sp.y << ": " << str(on_mesh);
    EXPECT_TRUE(near(on_image, sp.want, 8))
        << "image at " << sp.x << "," << sp.y << ": " << str(on_image);
  }
}

TEST(RenderScene, LinesAndFlaresShowWhereTheyAre) {
  TF_REQUIRE_RENDERER(r);
  auto picture = [&](float flare_brightness, bool line) {
    RenderWorld rw;
    flat_settings(rw.world);
    add_camera(rw.world, {0, 0, -5});
    if (line) {
      auto& l = rw.world.create_object("Line").add<LineRenderer>();
      l.points = {{-2, -1, 0}, {0, -1, 0}, {2, -1, 0}};
      l.width = 0.2f;
      l.color = {0, 1, 0, 1};
    }
    if (flare_brightness >= 0) {
      Object& f = rw.world.create_object("Flare");
      f.set_local_position({0, 1, 2});
      auto& lf = f.add<LensFlare>();
      lf.brightness = flare_brightness;
      lf.color = {1, 0.8f, 0.5f, 1};
    }
    rw.world.frame(0);
    return rw.draw(*r, kW, kH);
  };
  RenderWorld probe;
  Object& cam = add_camera(probe.world, {0, 0, -5});
  Vec3 line_at = cam.get<Camera>()->world_to_screen({0.7f, -1, 0}, kW, kH);
  Vec3 flare_at = cam.get<Camera>()->world_to_screen({0, 1, 2}, kW, kH);

  Pixels with_line = picture(-1, true);
  EXPECT_TRUE(near(rgb(with_line, line_at.x, line_at.y), {0, 255, 0}, 3));
  EXPECT_TRUE(near(rgb(with_line, line_at.x, line_at.y + 25), {0, 0, 0}, 3));  // thin

  Pixels none = picture(-1, false), dark = picture(0, false), bright = picture(1, false);
  EXPECT_EQ(dark.rgba, none.rgba);  // brightness 0 draws nothing
  EXPECT_GT(luma(rgb(bright, flare_at.x, flare_at.y)), 150);
}

PointLight& add_light(World& w, const char* name, Vec3 pos, float range, float length = 0,
                      Color color = {1, 0.9f, 0.7f, 1}) {
  Object& o = w.create_object(name);
  o.set_local_position(pos);
  auto& l = o.add<PointLight>();
  l.color = color;
  l.range = range;
  l.length = length;
  return l;
}

// A grey floor and a sphere in the dark (no sun, no ambient), seen from above, with a point
// light over the left of the floor and a line of light along the right; what each quality
// lights of them.
TEST(RenderScene, PointLightsLightWhatIsNearThem) {
  TF_REQUIRE_RENDERER(r);
  struct Case {
    const char* what;
    int quality;
    float intensity;
    bool floor_lit;   // under the point light, per pixel
    bool line_lit;    // beside the line of light
    bool sphere_lit;  // the sphere's side toward the point light (also per vertex)
  };
  const Case cases[] = {
      {"quality 3, per pixel", 3, 1, true, true, true},
      {"quality 2, per pixel", 2, 1, true, true, true},
      {"quality 1, points per vertex", 1, 1, false, false, true},
      {"switched off", 3, 0, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RenderWorld rw;
    flat_settings(rw.world);
    rw.world.set_quality_level(c.quality);
    Vec3 eye{0, 11, -3};
    Object& cam = add_camera(rw.world, eye, Quat::look_rotation(Vec3{0, 0, 1} - eye));
    add_mesh(rw.world, "Floor", "plane", {0, 0, 0}, {30, 1, 30}, {0.8f, 0.8f, 0.8f, 1});
    add_mesh(rw.world, "Ball", "sphere", {-0.6f, 1, -1}, {1.2f, 1.2f, 1.2f}, {0.8f, 0.8f, 0.8f, 1});
    add_light(rw.world, "Lamp", {-2, 1.2f, -1}, 3).intensity = c.intensity;
    add_light(rw.world, "Strip", {2.2f, 0.3f, 0}, 1.5f, 12).intensity = c.intensity;
    rw.world.frame(0);
    Pixels px = rw.draw(*r, kW, kH);
    Camera& camera = *cam.get<Camera>();
    auto at = [&](Vec3 p) {
      Vec3 s = camera.world_to_screen(p, kW, kH);
      return luma(rgb(px, s.x, s.y));
    };
    int under = at({-2, 0, -1.8f}), beside = at({1.7f, 0, 3}), away = at({0.3f, 0, 4}),
        toward = at({-1.1f, 1, -1}), back = at({-0.1f, 1, -1});
    SCOPED_TRACE("under " + std::to_string(under) + " beside " + std::to_string(beside) + " away " +
                 std::to_string(away) + " sphere " + std::to_string(toward) + "/" +
                 std::to_string(back));
    // Per pixel, the floor beyond every light's range stays dark; per vertex the lights add a
    // little to the ambient, evenly.
    if (c.quality > 1) {
      EXPECT_LE(away, 3);
    }
    EXPECT_EQ(under > away + 25, c.floor_lit);
    EXPECT_EQ(beside > away + 25, c.line_lit);
    EXPECT_EQ(toward > back + 20, c.sphere_lit);
    EXPECT_EQ(r->stats().lights, c.intensity > 0 ? (c.quality == 1 ? 1 : 2) : 0);  // drawn
  }
}

TEST(RenderScene, TheNumberOfLightsFollowsTheQuality) {
  TF_REQUIRE_RENDERER(r);
  for (int quality : {1, 2, 3}) {
    SCOPED_TRACE(quality);
    RenderWorld rw;
    rw.world.set_quality_level(quality);
    add_camera(rw.world, {0, 1, -5});
    for (int i = 0; i < 12; ++i) add_light(rw.world, "Lamp", {0, 1, 2.0f * i}, 3);
    add_light(rw.world, "Behind", {0, 1, -40}, 3);  // lights nothing in view
    rw.world.frame(0);
    rw.draw(*r, kW, kH);
    EXPECT_EQ(r->stats().lights, quality_settings(quality).point_lights);
  }
}

// Glass in a dark room: tipped back toward grazing it mirrors the brighter surroundings above
// (a fresnel rim over a reflection of the room), more than seen face on; tipped forward it
// mirrors the dark floor instead.
TEST(RenderScene, GlassMirrorsItsSurroundingsAtGrazingAngles) {
  TF_REQUIRE_RENDERER(r);
  auto centre = [&](float tip) {
    RenderWorld rw;
    SceneSettings s;
    s.clear_color = s.fog_color = {0.02f, 0.02f, 0.03f, 1};
    s.fog_start = s.fog_end = 0;
    rw.world.set_scene_settings(s);
    add_camera(rw.world, {0, 0, -5});
    add_mesh(rw.world, "Pane", "cube", {0, 0, 0}, {3, 3, 0.05f}, {0.5f, 0.7f, 0.9f, 0.3f})
        .object()
        .set_local_rotation(Quat::euler({tip, 0, 0}));
    rw.world.frame(0);
    Pixels p = rw.draw(*r, kW, kH);
    return luma(rgb(p, kW / 2.0f, kH / 2.0f));
  };
  int face_on = centre(0), up = centre(72), down = centre(-72);
  SCOPED_TRACE("face on " + std::to_string(face_on) + ", mirroring up " + std::to_string(up) +
               ", down " + std::to_string(down));
  EXPECT_GT(up, face_on + 25);
  EXPECT_GT(up, down + 40);
}

// Surfaces and glows far brighter than the picture can show keep their hue instead of
// turning white: an over-bright gold sign, and a white flare over a brightly lit wall.
TEST(RenderScene, OverBrightSurfacesAndFlaresDoNotTurnWhite) {
  TF_REQUIRE_RENDERER(r);
  RenderWorld rw;
  flat_settings(rw.world);
  add_camera(rw.world, {0, 0, -5});
  add_mesh(rw.world, "Sign", "cube", {-1, 0, 0}, {1.5f, 1.5f, 0.1f}, {1, 1, 1, 1}, {4, 3, 1, 1});
  add_mesh(rw.world, "Wall", "cube", {1, 0, 0}, {1.5f, 1.5f, 0.1f}, {1, 1, 1, 1},
           {0.8f, 0.8f, 0.8f, 1});
  Object& f = rw.world.create_object("Flare");
  f.set_local_position({1, 0, -0.5f});
  auto& lf = f.add<LensFlare>();
  lf.brightness = 2;
  lf.color = {1, 1, 1, 1};
  lf.size = 1;
  rw.world.frame(0);
  Pixels px = rw.draw(*r, kW, kH);
  Camera& camera = *rw.world.find("Camera")->get<Camera>();
  Vec3 sign = camera.world_to_screen({-1, 0, 0}, kW, kH),
       glow = camera.world_to_screen({1, 0, -0.5f}, kW, kH);
  Rgb s = rgb(px, sign.x, sign.y), g = rgb(px, glow.x, glow.y);
  SCOPED_TRACE("sign " + str(s) + " glow " + str(g));
  EXPECT_GT(s.r, s.b + 60) << "gold stays gold";
  EXPECT_LT(s.r, 250);
  EXPECT_LT(std::min({g.r, g.g, g.b}), 250) << "the glow over the wall stops short of white";
  EXPECT_GT(luma(g), 200) << "but is bright";
}

// ---- the UI -------------------------------------------------------------------------------

TEST(RenderUi, FilledImagesCoverTheirShareOfTheRectangle) {
  TF_REQUIRE_RENDERER(r);
  struct Case {
    const char* what;
    int method;
    float amount;
    Vec2 inside, outside;  // 0..1 across the rectangle, y up
    float share;
  };
  const Case cases[] = {
      {"no fill method ignores the amount", 0, 0.3f, {0.9f, 0.9f}, {-1, -1}, 1},
      {"horizontal from the left", 1, 0.5f, {0.25f, 0.5f}, {0.75f, 0.5f}, 0.5f},
      {"vertical from the bottom", 2, 0.5f, {0.5f, 0.25f}, {0.5f, 0.75f}, 0.5f},
      {"radial half: the right side", 3, 0.5f, {0.75f, 0.5f}, {0.25f, 0.5f}, 0.5f},
      {"radial quarter: top right", 3, 0.25f, {0.75f, 0.75f}, {0.75f, 0.25f}, 0.25f},
      {"radial three quarters leaves top left", 3, 0.75f, {0.25f, 0.25f}, {0.25f, 0.75f}, 0.75f},
      {"empty", 1, 0, {-1, -1}, {0.5f, 0.5f}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RenderWorld rw;
    flat_settings(rw.world);
    Object& canvas = add_canvas(rw.world);
    RectTransform& rt = add_rect(rw.world, canvas, "Bar", {60, 100}, {400, 300});
    Image& img = rt.object().add<Image>();
    img.color = {1, 0, 0, 1};
    img.fill_method = c.method;
    img.set_fill_amount(c.amount);
    Pixels px = rw.draw(*r, kW, kH);
    RectTransform::Rect rc = rt.screen_rect(kW, kH);
    auto red = [&](float fx, float fy) {
      return rgb(px, rc.x + fx * rc.w, rc.y + fy * rc.h).r > 200;
    };
    if (c.inside.x >= 0) {
      EXPECT_TRUE(red(c.inside.x, c.inside.y));
    }
    if (c.outside.x >= 0) {
      EXPECT_FALSE(red(c.outside.x, c.outside.y));
    }
    EXPECT_FALSE(red(-0.05f, 0.5f));  // nothing outside the rectangle
    EXPECT_FALSE(red(1.05f, 0.5f));
    int covered = 0, total = 0;
    for (int y = static_cast<int>(rc.y) + 1; y < static_cast<int>(rc.y + rc.h) - 1; ++y)
      for (int x = static_cast<int>(rc.x) + 1; x < static_cast<int>(rc.x + rc.w) - 1; ++x) {
        ++total;
        covered += px.at(x, y)[0] > 127;
      }
    EXPECT_NEAR(static_cast<float>(covered) / static_cast<float>(total), c.share, 0.03f);
  }
}

// Elements that change no pixel are left out: an image or text of alpha 0, and everything
// under a plain opaque image over the whole screen (a full-screen ad), the 3D picture with it.
// The picture stays what drawing everything would give.
TEST(RenderUi, WhatCannotBeSeenIsNotDrawn) {
  TF_REQUIRE_RENDERER(r);
  struct Case {
    const char* what;
    Color cover;       // a full-screen plain image above a red box and a line of text
    bool scene_drawn;  // the 3D pass ran
    int elements;
  };
  const Case cases[] = {
      {"opaque cover", {0, 0, 1, 1}, false, 1},
      {"half-transparent cover", {0, 0, 1, 0.5f}, true, 3},
      {"invisible cover", {0, 0, 1, 0}, true, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RenderWorld rw;
    flat_settings(rw.world);
    add_camera(rw.world, {0, 0, -5});
    Object& canvas = add_canvas(rw.world);
    Image& box = add_rect(rw.world, canvas, "Box", {0, 0}, {200, 200}).object().add<Image>();
    box.color = {1, 0, 0, 1};
    Text& label = add_rect(rw.world, canvas, "Label", {0, -150}, {400, 80}).object().add<Text>();
    label.text = "under";
    Text& hidden = add_rect(rw.world, canvas, "Hidden", {0, 150}, {400, 80}).object().add<Text>();
    hidden.text = "gone";
    hidden.color.a = 0;
    RectTransform& cover = add_rect(rw.world, canvas, "Cover", {0, 0}, {0, 0});
    cover.anchor_min = {0, 0};
    cover.anchor_max = {1, 1};
    cover.object().add<Image>().color = c.cover;
    Pixels px = rw.draw(*r, kW, kH);
    EXPECT_EQ(r->stats().ui_elements, c.elements);
    auto mid = rgb(px, kW / 2, kH / 2);
    const float a = c.cover.a;
    EXPECT_TRUE(near(mid, {static_cast<int>(255 * (1 - a)), 0, static_cast<int>(255 * a)}, 3));
    // Drawn over the 3D picture: the sky and the present pass, then the UI's batches; under an
    // opaque cover only the cover's batch.
    EXPECT_EQ(r->stats().draw_calls > 1, c.scene_drawn);
  }
}

// Full-screen backdrops over the 3D picture look the same whether they are the first thing
// drawn (folded into the copy of the picture) or drawn as quads after another element, and a
// sprite of one colour is that colour.
TEST(RenderUi, BackdropsOverThePictureBlendAsDrawn) {
  TF_REQUIRE_RENDERER(r);
  struct Layer {
    Color color;
    const char* sprite;
  };
  struct Case {
    const char* what;
    std::vector<Layer> layers;
    Rgb want;  // over the box's (200, 100, 50), 8-bit
  };
  const Case cases[] = {
      {"dark backdrop", {{{0.02f, 0.03f, 0.08f, 0.4f}, nullptr}}, {122, 63, 38}},
      {"two stacked", {{{0, 0, 1, 0.5f}, nullptr}, {{1, 1, 1, 0.25f}, nullptr}}, {139, 101, 178}},
      {"one-colour sprite", {{{1, 1, 1, 0.5f}, "sprites/orange.png"}}, {228, 114, 25}},
  };
  for (const Case& c : cases)
    for (bool folded : {true, false}) {
      SCOPED_TRACE(std::string(c.what) + (folded ? ", folded" : ", drawn as quads"));
      RenderWorld rw;
      flat_settings(rw.world);
      add_camera(rw.world, {0, 0, -5});
      add_mesh(rw.world, "Box", "cube", {0, 0, 0}, {20, 20, 1}, {0, 0, 0, 1},
               {200 / 255.0f, 100 / 255.0f, 50 / 255.0f, 1});
      Object& canvas = add_canvas(rw.world);
      if (!folded)  // a small image in the corner comes first
        add_rect(rw.world, canvas, "Corner", {-500, -900}, {40, 40}).object().add<Image>();
      for (const Layer& l : c.layers) {
        RectTransform& rt = add_rect(rw.world, canvas, "Backdrop", {0, 0}, {0, 0});
        rt.anchor_min = {0, 0};
        rt.anchor_max = {1, 1};
        Image& img = rt.object().add<Image>();
        img.color = l.color;
        if (l.sprite) img.sprite.path = l.sprite;
      }
      Pixels px = rw.draw(*r, kW, kH);
      Rgb mid = rgb(px, kW / 2, kH / 2);
      EXPECT_TRUE(near(mid, c.want, 2)) << str(mid) << " want " << str(c.want);
      EXPECT_EQ(r->stats().ui_elements, static_cast<int>(c.layers.size()) + (folded ? 0 : 1));
    }
}

TEST(RenderUi, CanvasScalesFromItsReferenceResolution) {
  TF_REQUIRE_RENDERER(r);
  // The same layout on two screens: the rectangle the hit test uses is the one drawn.
  for (Vec2 screen : {Vec2{270, 480}, Vec2{400, 600}}) {
    RenderWorld rw;
    flat_settings(rw.world);
    Object& canvas = add_canvas(rw.world);
    RectTransform& rt = add_rect(rw.world, canvas, "Button", {0, 0}, {300, 200});
    rt.anchor_min = rt.anchor_max = {1, 0};
    rt.pivot = {1, 0};
    rt.position = {-40, 60};
    rt.object().add<Image>().color = {1, 1, 1, 1};
    int w = static_cast<int>(screen.x), h = static_cast<int>(screen.y);
    Pixels px = rw.draw(*r, w, h);
    RectTransform::Rect rc = rt.screen_rect(screen.x, screen.y);
    float s = canvas.get<Canvas>()->scale_factor(screen.x, screen.y);
    EXPECT_NEAR(rc.w, 300 * s, 0.01);
    EXPECT_EQ(luma(rgb(px, rc.x + 1.5f, rc.y + 1.5f)), 255);
    EXPECT_EQ(luma(rgb(px, rc.x + rc.w - 1.5f, rc.y + rc.h - 1.5f)), 255);
    EXPECT_EQ(luma(rgb(px, rc.x - 1.5f, rc.y + rc.h / 2)), 0);
    EXPECT_EQ(luma(rgb(px, rc.x + rc.w + 1.5f, rc.y + rc.h / 2)), 0);
    EXPECT_EQ(luma(rgb(px, rc.x + rc.w / 2, rc.y + rc.h + 1.5f)), 0);
    EXPECT_EQ(ui_press_target(rw.world, {rc.x + 2, rc.y + 2}), &rt.object());
  }
}

struct Ink {
  int count = 0;
  float mean_x = 0;  // 0..1 across the rectangle
  int outside = 0;
};
Ink ink(const Pixels& p, const RectTransform::Rect& rc, Rgb colour) {
  Ink k;
  double sx = 0;
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x) {
      auto c = p.at(x, y);
      if (!near({c[0], c[1], c[2]}, colour, 10)) continue;
      if (x < rc.x || x > rc.x + rc.w || y < rc.y || y > rc.y + rc.h) {
        ++k.outside;
        continue;
      }
      ++k.count;
      sx += (x - rc.x) / rc.w;
    }
  if (k.count) k.mean_x = static_cast<float>(sx / k.count);
  return k;
}

TEST(RenderUi, TextDrawsGlyphsInsideItsRectangle) {
  TF_REQUIRE_RENDERER(r);
  auto draw = [&](const char* s, int align, bool bold, Ink& out) {
    RenderWorld rw;
    flat_settings(rw.world);
    Object& canvas = add_canvas(rw.world);
    RectTransform& rt = add_rect(rw.world, canvas, "Label", {0, 0}, {900, 240});
    Text& t = rt.object().add<Text>();
    t.text = s;
    t.font_size = 90;
    t.alignment = align;
    t.bold = bold;
    t.color = {1, 0.9f, 0.2f, 1};
    Pixels px = rw.draw(*r, kW, kH);
    out = ink(px, rt.screen_rect(kW, kH), {255, 229, 51});
    return px;
  };
  Ink word;
  Pixels px = draw("Tapflight 42", 1, false, word);
  px.write_png(test::output_path("text.png"));
  const float area = 900 * 240 * 0.25f * 0.25f;  // the rectangle in pixels (scale 0.25)
  EXPECT_GT(word.count, 100);
  EXPECT_LT(word.count, area * 0.6f);
  EXPECT_EQ(word.outside, 0);

  struct Case {
    int align;
    float lo, hi;  // where the ink's centre falls across the rectangle
  };
  for (const Case& c : {Case{0, 0.0f, 0.2f}, Case{1, 0.4f, 0.6f}, Case{2, 0.8f, 1.0f}}) {
    Ink k;
    draw("Hi", c.align, false, k);
    EXPECT_GT(k.count, 20) << "alignment " << c.align;
    EXPECT_GE(k.mean_x, c.lo) << "alignment " << c.align;
    EXPECT_LE(k.mean_x, c.hi) << "alignment " << c.align;
  }
  Ink regular, bold;
  draw("Heavy", 1, false, regular);
  draw("Heavy", 1, true, bold);
  EXPECT_GT(bold.count, regular.count * 1.15);
}

// An outline is a band of its colour around the letters, under them: the letters keep their
// ink, and the band stays within its width of them.
TEST(RenderUi, OutlinesRingTheLettersUnderThem) {
  TF_REQUIRE_RENDERER(r);
  auto draw = [&](Color outline, Ink& letters, Ink& band) {
    RenderWorld rw;
    flat_settings(rw.world);
    Object& canvas = add_canvas(rw.world);
    RectTransform& rt = add_rect(rw.world, canvas, "Label", {0, 0}, {900, 400});
    Text& t = rt.object().add<Text>();
    t.text = "Hi 42";
    t.font_size = 200;
    t.bold = true;
    t.color = {1, 0.9f, 0.2f, 1};
    t.outline = outline;
    Pixels px = rw.draw(*r, kW, kH);
    RectTransform::Rect rc = rt.screen_rect(kW, kH);
    letters = ink(px, rc, {255, 229, 51});
    band = ink(px, rc, {0, 0, 255});
    return px;
  };
  Ink letters, band, bare_letters, no_band;
  draw({0, 0, 0, 0}, bare_letters, no_band);
  Pixels px = draw({0, 0, 1, 1}, letters, band);
  px.write_png(test::output_path("text_outline.png"));
  EXPECT_EQ(no_band.count, 0);
  EXPECT_GT(letters.count, bare_letters.count * 0.9f) << "the band is under the letters";
  EXPECT_LE(letters.count, bare_letters.count);
  // 0.06 of 200 reference units at scale 0.25: a 3 pixel band around every letter.
  EXPECT_GT(band.count, bare_letters.count * 0.3f);
  EXPECT_LT(band.count, bare_letters.count * 1.5f);
  EXPECT_EQ(band.outside, 0);
}

// ---- whole frames -------------------------------------------------------------------------

void showcase(RenderWorld& rw) {
  std::string err = rw.world.load_scene_now("showcase");
  ASSERT_EQ(err, "");
}

TEST(RenderFrame, SameStateDrawsTheSamePicture) {
  TF_REQUIRE_RENDERER(r);
  RenderWorld a, b;
  showcase(a);
  showcase(b);
  a.world.frame(0);
  b.world.frame(0);
  for (int i = 0; i < 30; ++i) {
    r->advance(a.world, 1.0 / 60);
  }
  Pixels first = a.draw(*r, kW, kH);
  Pixels again = a.draw(*r, kW, kH);
  EXPECT_EQ(first.rgba, again.rgba);
  // A second world built the same way, its particles advanced the same way.
  for (int i = 0; i < 30; ++i) r->advance(b.world, 1.0 / 60);
  Pixels other = b.draw(*r, kW, kH);
  EXPECT_GT(r->stats().particles, 10);
  EXPECT_EQ(first.rgba, other.rgba);
  EXPECT_EQ(r->gl_errors(), 0);
}

TEST(RenderFrame, ShowcaseScreenshot) {
  TF_REQUIRE_RENDERER(r);
  RenderWorld rw;
  showcase(rw);
  rw.world.set_quality_level(3);
  rw.world.frame(0);
  for (int i = 0; i < 60; ++i) r->advance(rw.world, 1.0 / 60);
  Pixels px = rw.draw(*r, 540, 960);
  const RenderStats& st = r->stats();
  EXPECT_TRUE(st.camera);
  EXPECT_GT(st.meshes, 20);
  EXPECT_GT(st.transparent, 0);
  EXPECT_EQ(st.ui_elements, 9);
  std::string path = test::output_path("showcase.png");
  ASSERT_TRUE(px.write_png(path));
  std::printf("screenshot: %s\n", path.c_str());
  int w = 0, h = 0, n = 0;
  unsigned char* back = stbi_load(path.c_str(), &w, &h, &n, 4);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(w, 540);
  EXPECT_EQ(h, 960);
  // Top row of the file is the top of the screen; every pixel is opaque.
  bool opaque = true;
  for (int i = 0; i < w * h; ++i) opaque = opaque && back[i * 4 + 3] == 255;
  EXPECT_TRUE(opaque);
  EXPECT_EQ(back[0], px.at(0, 959)[0]);
  stbi_image_free(back);
}

TEST(RenderFrame, QualityLevelsChangeThePicture) {
  TF_REQUIRE_RENDERER(r);
  struct Seen {
    RenderStats stats;
    Pixels px;
  };
  auto at_level = [&](int level) {
    r->reset();
    RenderWorld rw;
    showcase(rw);
    rw.world.set_quality_level(level);
    rw.world.frame(0);
    for (int i = 0; i < 90; ++i) r->advance(rw.world, 1.0 / 60);
    Seen s;
    s.px = rw.draw(*r, kW, kH);
    s.stats = r->stats();
    return s;
  };
  Seen low = at_level(1), mid = at_level(2), high = at_level(3);
  EXPECT_EQ(low.stats.scene_width,
            static_cast<int>(std::lround(kW * quality_settings(1).render_scale)));
  EXPECT_EQ(mid.stats.scene_width,
            static_cast<int>(std::lround(kW * quality_settings(2).render_scale)));
  EXPECT_EQ(high.stats.scene_width, kW);
  EXPECT_LT(low.stats.scene_width, mid.stats.scene_width);
  EXPECT_LT(mid.stats.scene_width, high.stats.scene_width);
  EXPECT_EQ(low.stats.samples, 0);
  EXPECT_GE(high.stats.samples, 2);
  EXPECT_GE(high.stats.samples, mid.stats.samples);
  EXPECT_NEAR(low.stats.particles, high.stats.particles / 2.0, high.stats.particles * 0.15);
  EXPECT_NE(low.px.rgba, mid.px.rgba);
  EXPECT_NE(mid.px.rgba, high.px.rgba);
}

// An object moved one unit along x in every physics step.
class Slider : public Component {
 public:
  void fixed_update() override {
    Vec3 p = object().local_position();
    object().set_local_position({p.x + 1, p.y, p.z});
  }
};

TEST(RenderFrame, ObjectsMovedByStepsAreDrawnBetweenSteps) {
  TF_REQUIRE_RENDERER(r);
  RenderWorld rw;
  flat_settings(rw.world);
  Object& cam = add_camera(rw.world, {0, 0, -10});
  MeshRenderer& ball = add_mesh(rw.world, "Ball", "sphere", {-3, 0, 0}, {0.6f, 0.6f, 0.6f},
                                {0, 0, 0, 1}, {1, 1, 1, 1});
  ball.object().add<Slider>();
  r->attach(rw.world);
  rw.world.frame(0.02);  // one step: -3 -> -2
  rw.world.frame(0.03);  // one more step (-2 -> -1) and half a step left over
  ASSERT_NEAR(rw.world.step_remainder(), 0.5, 1e-9);
  Pixels px = rw.draw(*r, kW, kH);
  r->detach(rw.world);
  Camera& c = *cam.get<Camera>();
  auto lit = [&](float x) {
    Vec3 s = c.world_to_screen({x, 0, 0}, kW, kH);
    return luma(rgb(px, s.x, s.y)) > 200;
  };
  EXPECT_TRUE(lit(-1.5f));    // half way between the last two steps
  EXPECT_FALSE(lit(-0.75f));  // not at the latest pose
  EXPECT_FALSE(lit(-2.25f));  // nor at the one before
  // Without the step poses the object is drawn where it is.
  Pixels now = rw.draw(*r, kW, kH);
  Vec3 s = c.world_to_screen({-1, 0, 0}, kW, kH);
  EXPECT_GT(luma(rgb(now, s.x, s.y)), 200);
}

}  // namespace
}  // namespace tf

namespace tf {
namespace {

// Counts frames and remembers the screen size the world was given in each.
class FrameProbe : public Component {
 public:
  int updates = 0;
  Vec2 screen;
  void update() override {
    ++updates;
    screen = {world().input().screen_width(), world().input().screen_height()};
  }
};

TEST(RenderWindow, RunsFramesAndWritesTheScreenshot) {
  TF_REQUIRE_RENDERER(r);
  RenderWorld rw;
  showcase(rw);
  FrameProbe& probe = rw.world.create_object("Probe").add<FrameProbe>();
  WindowOptions o;
  o.width = 180;
  o.height = 320;
  o.hidden = true;
  o.audio = false;
  o.frames = 3;
  o.screenshot = test::output_path("window.png");
  ASSERT_EQ(run_window(rw.world, o), 0);
  EXPECT_EQ(probe.updates, 3);
  EXPECT_EQ(probe.screen.x, 180);  // the framebuffer's size (no scaling under Xvfb)
  EXPECT_EQ(probe.screen.y, 320);
  int w = 0, h = 0, n = 0;
  unsigned char* png = stbi_load(o.screenshot.c_str(), &w, &h, &n, 4);
  ASSERT_NE(png, nullptr);
  EXPECT_EQ(w, 180);
  EXPECT_EQ(h, 320);
  // The HUD's top bar is dark, the floor at the bottom is light.
  int top = png[(5 * w + 90) * 4 + 1], bottom = png[((h - 5) * w + 90) * 4 + 1];
  EXPECT_LT(top, 120);
  EXPECT_GT(bottom, 150);
  stbi_image_free(png);
  // The window leaves the world as it found it: no step hook, awake, silent backend.
  EXPECT_FALSE(rw.world.suspended());
}

// --frame-times: one wall time per frame in the file, frames of exactly 1/60 s of game time (so
// the work per frame compares between runs); a file that cannot be written fails the run.
TEST(RenderWindow, WritesEveryFramesTimeAndFailsOnAnUnwritableFile) {
  TF_REQUIRE_RENDERER(r);
  RenderWorld rw;
  showcase(rw);
  WindowOptions o;
  o.width = 90;
  o.height = 160;
  o.hidden = true;
  o.audio = false;
  o.vsync = false;
  o.frames = 12;
  o.frame_times = test::output_path("frame_times.txt");
  ASSERT_EQ(run_window(rw.world, o), 0);
  EXPECT_NEAR(rw.world.game_time(), 12.0 / 60, 1e-6);  // whole nanoseconds per frame
  std::ifstream in(o.frame_times);
  std::vector<double> ms;
  for (double v; in >> v;) ms.push_back(v);
  ASSERT_EQ(ms.size(), 12u);
  for (double v : ms) EXPECT_GT(v, 0);

  o.frame_times = test::output_path("no such dir/frame_times.txt");
  EXPECT_EQ(run_window(rw.world, o), 1);
}

}  // namespace
}  // namespace tf
