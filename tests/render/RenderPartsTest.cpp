// The renderer's parts that need no GL: step poses, particles, meshes, text layout, UI fills,
// window input and options.
#include <gtest/gtest.h>

#include <cmath>

#include "Font.h"
#include "Meshes.h"
#include "Particles.h"
#include "PoseTracker.h"
#include "UiBuilder.h"
#include "engine/anim/Animation.h"
#include "engine/core/World.h"
#include "engine/render/Window.h"
#include "engine/ui/Ui.h"

namespace tf {
namespace {

using render::Pose;
using render::PoseTracker;

// ---- poses between steps ------------------------------------------------------------------

class StepMover : public Component {
 public:
  Vec3 per_step{1, 0, 0};
  void fixed_update() override {
    object().set_local_position(object().local_position() + per_step);
  }
};
class FrameMover : public Component {
 public:
  void update() override { object().set_local_position(object().local_position() + Vec3{0, 1, 0}); }
};

Pose now_of(const Object& o) { return render::world_pose(o); }

struct Tracked {
  World world;
  PoseTracker poses;
  Tracked() {
    world.set_step_hook([this](World& w) { poses.record_step(w); });
  }
  Vec3 drawn(const Object& o, float alpha) {
    return poses.draw_pose(o, now_of(o), world.physics_step_count(), alpha).position;
  }
};

TEST(PoseTracker, ComposesPosesAsObjectsDo) {
  World w;
  Object& a = w.create_object("A");
  a.set_local_position({1, 2, 3});
  a.set_local_rotation(Quat::euler({10, 40, -20}));
  a.set_local_scale({2, 0.5f, 1.5f});
  Object& b = w.create_object("B", &a);
  b.set_local_position({-1, 4, 0.5f});
  b.set_local_rotation(Quat::euler({-35, 5, 60}));
  b.set_local_scale({0.3f, 2, 1});
  Object& c = w.create_object("C", &b);
  c.set_local_position({2, -1, 3});
  c.set_local_rotation(Quat::euler({0, 90, 0}));
  for (Object* o : {&a, &b, &c}) {
    Pose p = render::world_pose(*o);
    EXPECT_NEAR(distance(p.position, o->position()), 0, 1e-4f) << o->name();
    EXPECT_LT(angle_between(p.rotation, o->rotation()), 1e-2f) << o->name();
    EXPECT_NEAR(distance(p.scale, o->lossy_scale()), 0, 1e-5f) << o->name();
  }
  // The walk gives the same poses, bit for bit.
  int seen = 0;
  render::for_each_posed(w, [&](Object& o, const Pose& p) {
    EXPECT_EQ(p, render::world_pose(o)) << o.name();
    ++seen;
  });
  EXPECT_EQ(seen, 3);
}

TEST(PoseTracker, StepMovedObjectsAreDrawnBetweenTheLastTwoSteps) {
  Tracked t;
  Object& parent = t.world.create_object("Rig");
  parent.add<StepMover>();
  Object& child = t.world.create_object("Seat", &parent);
  child.set_local_position({0, 2, 0});
  t.world.run_steps(3);  // x = 3 after the last step, 2 before it
  EXPECT_FLOAT_EQ(t.drawn(parent, 0.25f).x, 2.25f);
  EXPECT_FLOAT_EQ(t.drawn(parent, 1.0f).x, 3.0f);
  // A child follows its moving parent between the same steps.
  EXPECT_FLOAT_EQ(t.drawn(child, 0.5f).x, 2.5f);
  EXPECT_FLOAT_EQ(t.drawn(child, 0.5f).y, 2.0f);
}

TEST(PoseTracker, ObjectsMovedOutsideStepsAreDrawnWhereTheyAre) {
  Tracked t;
  Object& a = t.world.create_object("Frames");
  a.add<FrameMover>();
  Object& still = t.world.create_object("Still");
  t.world.run_steps(3);
  EXPECT_EQ(t.drawn(a, 0.5f), a.position());  // moved in update(), after the step
  EXPECT_EQ(t.drawn(still, 0.5f), still.position());
  // Teleported by game code after the last step: no sliding from the old place.
  Object& b = t.world.create_object("Jumper");
  b.add<StepMover>();
  t.world.run_steps(2);
  b.set_local_position({100, 0, 0});
  EXPECT_EQ(t.drawn(b, 0.5f), (Vec3{100, 0, 0}));
}

TEST(PoseTracker, FreshObjectsInReusedSlotsDoNotInheritPoses) {
  Tracked t;
  Object& old = t.world.create_object("Old");
  old.add<StepMover>();
  t.world.run_steps(2);
  t.world.destroy(old);
  t.world.run_steps(1);
  Object& fresh = t.world.create_object("Fresh");  // may take the freed slot
  fresh.add<StepMover>();
  t.world.run_steps(1);  // posed in one step only: nothing to draw between
  EXPECT_EQ(t.drawn(fresh, 0.5f), fresh.position());
  t.world.run_steps(1);
  EXPECT_FLOAT_EQ(t.drawn(fresh, 0.5f).x, 1.5f);
}

// ---- particles ----------------------------------------------------------------------------

struct EmitterWorld {
  World world;
  ParticleEmitter* pe;
  render::ParticleSystem ps;
  EmitterWorld() {
    Object& o = world.create_object("Sparks");
    pe = &o.add<ParticleEmitter>();
    pe->rate = 20;
    pe->start_lifetime = 2;
    pe->max_particles = 1000;
    pe->gravity = 0;
  }
  void run(double seconds, double dt = 1.0 / 60, float fraction = 1) {
    for (double t = 0; t < seconds - 1e-9; t += dt) ps.advance(world, dt, fraction);
  }
  const std::vector<render::Particle>& particles() {
    return ps.emitters().begin()->second.particles;
  }
};

TEST(Particles, EmitAtTheirRateUpToTheirCap) {
  struct Case {
    const char* what;
    float rate, life;
    int cap;
    float fraction;
    double seconds;
    int lo, hi;
  };
  const Case cases[] = {
      {"rate over one second", 20, 2, 1000, 1, 1.0, 19, 21},
      {"lifetime bounds the count", 50, 0.5f, 1000, 1, 3.0, 24, 26},
      {"capped", 100, 5, 30, 1, 2.0, 30, 30},
      {"lower quality halves rate and cap", 100, 5, 30, 0.5f, 2.0, 15, 15},
      {"lower quality, uncapped", 40, 5, 1000, 0.5f, 1.0, 19, 21},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EmitterWorld e;
    e.pe->rate = c.rate;
    e.pe->start_lifetime = c.life;
    e.pe->max_particles = c.cap;
    e.run(c.seconds, 1.0 / 60, c.fraction);
    int n = static_cast<int>(e.ps.particle_count());
    EXPECT_GE(n, c.lo);
    EXPECT_LE(n, c.hi);
  }
}

TEST(Particles, SameEmitterSameTimeStepsSameParticles) {
  EmitterWorld a, b;
  a.pe->spread = 40;
  b.pe->spread = 40;
  a.run(1.0);
  b.run(1.0);
  ASSERT_EQ(a.particles().size(), b.particles().size());
  for (std::size_t i = 0; i < a.particles().size(); ++i)
    EXPECT_EQ(a.particles()[i].position, b.particles()[i].position);
  // A large frame spreads its births over the frame instead of bunching them at the emitter.
  EmitterWorld big;
  big.pe->spread = 0;
  big.pe->start_speed = 1;
  big.ps.advance(big.world, 0.5, 1);
  std::vector<float> z;
  for (const auto& p : big.particles()) z.push_back(p.position.z);
  ASSERT_EQ(z.size(), 10u);
  EXPECT_NEAR(*std::max_element(z.begin(), z.end()) - *std::min_element(z.begin(), z.end()), 0.45f,
              0.06f);
}

TEST(Particles, FlyAlongTheEmitterAxisAndFall) {
  EmitterWorld e;
  e.pe->spread = 0;
  e.pe->start_speed = 2;
  e.pe->gravity = 1;
  e.world.set_gravity({0, -10, 0});
  e.pe->object().set_local_rotation(Quat::euler({0, 90, 0}));  // +z turned to +x
  e.run(0.5);
  const auto& ps = e.particles();
  ASSERT_FALSE(ps.empty());
  const render::Particle& oldest = *std::max_element(
      ps.begin(), ps.end(), [](const auto& x, const auto& y) { return x.age < y.age; });
  float t = oldest.age;
  EXPECT_NEAR(oldest.position.x, 2 * t, 0.02f);
  EXPECT_NEAR(oldest.position.z, 0, 1e-4f);
  EXPECT_NEAR(oldest.position.y, -5 * t * t, 0.1f);
}

TEST(Particles, FollowTheTimeScaleAndStandStillAtZero) {
  EmitterWorld e;
  e.pe->start_lifetime = 5;
  e.run(1.0);
  const std::vector<render::Particle> before = e.particles();
  ASSERT_FALSE(before.empty());
  e.world.set_time_scale(0);
  e.run(2.0);
  ASSERT_EQ(e.particles().size(), before.size());
  for (std::size_t i = 0; i < before.size(); ++i) {
    EXPECT_EQ(e.particles()[i].age, before[i].age);
    EXPECT_EQ(e.particles()[i].position, before[i].position);
  }
  // Half speed: two seconds of real time age every particle by one.
  e.world.set_time_scale(0.5);
  e.run(2.0);
  float oldest = 0;
  for (const render::Particle& p : e.particles()) oldest = std::max(oldest, p.age);
  EXPECT_NEAR(oldest, 2.0f, 0.1f);  // the first was born a twentieth of a second in
}

TEST(Particles, StoppedEmittersFadeOutAndGoneOnesVanish) {
  EmitterWorld e;
  e.run(1.0);
  ASSERT_GT(e.ps.particle_count(), 0u);
  e.pe->playing = false;
  e.run(1.0);
  EXPECT_GT(e.ps.particle_count(), 0u);  // those alive live out their lifetime
  e.run(1.1);
  EXPECT_EQ(e.ps.particle_count(), 0u);
  e.pe->playing = true;
  e.run(0.5);
  ASSERT_GT(e.ps.particle_count(), 0u);
  e.pe->object().set_active(false);
  e.run(1.0 / 60);
  EXPECT_EQ(e.ps.particle_count(), 0u);
}

// The simulation walks the world's list of live emitters: it must follow components enabled,
// disabled, objects deactivated and destroyed, and keep creation order whatever the order of
// enabling (the first emitter of an object is the one simulated).
TEST(Particles, WalkTheLiveEmittersInCreationOrder) {
  World world;
  ParticleEmitter* e[3];
  for (int i = 0; i < 3; ++i)
    e[i] = &world.create_object("E" + std::to_string(i)).add<ParticleEmitter>();
  auto live = [&] { return ParticleEmitter::live_emitters(world); };
  using List = std::vector<ParticleEmitter*>;
  EXPECT_EQ(live(), (List{e[0], e[1], e[2]}));
  e[1]->set_enabled(false);
  EXPECT_EQ(live(), (List{e[0], e[2]}));
  e[1]->set_enabled(true);
  EXPECT_EQ(live(), (List{e[0], e[1], e[2]}));
  e[2]->object().set_active(false);
  world.destroy(e[0]->object());
  EXPECT_EQ(live(), (List{e[1]}));
  world.frame(0);  // the destroyed object goes
  EXPECT_EQ(live(), (List{e[1]}));
  e[2]->object().set_active(true);
  EXPECT_EQ(live(), (List{e[1], e[2]}));

  render::ParticleSystem ps;
  for (int i = 0; i < 60; ++i) ps.advance(world, 1.0 / 60, 1);
  EXPECT_EQ(ps.emitters().size(), 2u);
  e[1]->set_enabled(false);
  ps.advance(world, 1.0 / 60, 1);
  ASSERT_EQ(ps.emitters().size(), 1u);
  EXPECT_EQ(ps.emitters().begin()->first, e[2]->object().handle().index);
}

// ---- meshes -------------------------------------------------------------------------------

TEST(Meshes, PrimitivesAreUnitSizedAndFaceOutward) {
  for (const char* name : {"cube", "sphere", "plane", "quad", "cylinder", "shard"})
    for (int detail = 0; detail < render::kMeshDetailLevels; ++detail) {
      SCOPED_TRACE(std::string(name) + " detail " + std::to_string(detail));
      render::MeshKind k;
      ASSERT_TRUE(render::mesh_kind_from_name(name, k));
      render::MeshData m = render::make_mesh(k, detail);
      ASSERT_FALSE(m.indices.empty());
      float lo[3] = {1e9f, 1e9f, 1e9f}, hi[3] = {-1e9f, -1e9f, -1e9f};
      for (const auto& v : m.vertices) {
        const float p[3] = {v.px, v.py, v.pz};
        for (int i = 0; i < 3; ++i) {
          lo[i] = std::min(lo[i], p[i]);
          hi[i] = std::max(hi[i], p[i]);
        }
        EXPECT_LE(std::sqrt(v.px * v.px + v.py * v.py + v.pz * v.pz), m.bounding_radius + 1e-5f);
      }
      for (int i = 0; i < 3; ++i) {
        float extent = hi[i] - lo[i];
        // Coarser round meshes may fall a little short of the unit size.
        float slack = detail == 0 ? 1e-5f : 0.1f;
        EXPECT_TRUE((extent <= 1 + 1e-5f && extent > 1 - slack) || extent < 1e-6f)
            << "axis " << i << " spans " << extent;
        EXPECT_NEAR(lo[i] + hi[i], 0, slack);
      }
      int wrong = 0;
      for (std::size_t t = 0; t < m.indices.size(); t += 3) {
        const auto &a = m.vertices[m.indices[t]], &b = m.vertices[m.indices[t + 1]],
                   &c = m.vertices[m.indices[t + 2]];
        Vec3 n = cross(Vec3{b.px - a.px, b.py - a.py, b.pz - a.pz},
                       Vec3{c.px - a.px, c.py - a.py, c.pz - a.pz});
        if (dot(n, Vec3{a.nx, a.ny, a.nz}) <= 0) ++wrong;
      }
      EXPECT_EQ(wrong, 0);
    }
  render::MeshKind k;
  EXPECT_FALSE(render::mesh_kind_from_name("teapot", k));
  // The quad faces a camera looking along +z.
  render::MeshData quad = render::make_mesh(render::MeshKind::Quad);
  EXPECT_EQ(quad.vertices[0].nz, -1);
  // The shard's two facets are shaded apart (that is what makes it glint as it turns).
  render::MeshData shard = render::make_mesh(render::MeshKind::Shard);
  ASSERT_EQ(shard.vertices.size(), 6u);
  const auto &f0 = shard.vertices[0], &f1 = shard.vertices[3];
  EXPECT_LT(f0.nx * f1.nx + f0.ny * f1.ny + f0.nz * f1.nz, 0.95f);
  EXPECT_LT(f0.nz, 0);
  EXPECT_LT(f1.nz, 0);
}

// ---- text ---------------------------------------------------------------------------------

render::FontAtlas& atlas() {
  static render::FontAtlas a;
  static std::string err = a.load(TF_GAME_CONTENT_DIR "/fonts/DejaVuSans.ttf",
                                  TF_GAME_CONTENT_DIR "/fonts/DejaVuSans-Bold.ttf");
  EXPECT_EQ(err, "");
  return a;
}

TEST(TextLayout, DecodesUtf8AndReplacesBrokenBytes) {
  struct Case {
    const char* in;
    std::vector<uint32_t> out;
  };
  const Case cases[] = {
      {"Ab", {'A', 'b'}},
      {"\xC3\xA9t\xC3\xA9", {0xE9, 't', 0xE9}},
      {"\xD0\x9F\xD1\x80", {0x41F, 0x440}},  // Cyrillic
      {"\xE2\x98\x85", {0x2605}},
      {"\xF0\x9F\x8E\x88", {0x1F388}},
      {"a\xFFz", {'a', 0xFFFD, 'z'}},
      {"\xC3", {0xFFFD}},  // cut short
      {"\xE2\x28\xA1", {0xFFFD, '(', 0xFFFD}},
  };
  for (const Case& c : cases) EXPECT_EQ(render::decode_utf8(c.in), c.out) << c.in;
}

struct Box {
  float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
  int lines = 0;
};
// Glyph boxes without the distance field's padding, for text laid out at `px`.
Box bounds(const std::vector<render::TextQuad>& qs, float px = 20) {
  const float pad = render::FontAtlas::kPadding * px / render::FontAtlas::kBaseSize;
  Box b;
  for (const auto& q : qs) {
    b.x0 = std::min(b.x0, q.x0 + pad);
    b.y0 = std::min(b.y0, q.y0 + pad);
    b.x1 = std::max(b.x1, q.x1 - pad);
    b.y1 = std::max(b.y1, q.y1 - pad);
  }
  return b;
}

TEST(TextLayout, WrapsAlignsAndCentresInTheRectangle) {
  render::FontAtlas& a = atlas();
  ASSERT_TRUE(a.loaded());
  // One line fits; the same words in a narrow rectangle wrap onto several lines, each within
  // the width, the block centred vertically.
  auto one = render::layout_text(a, "tap to fly", 0, 20, 1, 0, 0, 400, 100);
  auto wrapped = render::layout_text(a, "tap to fly", 0, 20, 1, 0, 0, 45, 100);
  ASSERT_EQ(one.size(), 8u);  // blanks draw nothing
  ASSERT_EQ(wrapped.size(), 8u);
  Box b1 = bounds(one), bw = bounds(wrapped);
  EXPECT_LT(b1.y1 - b1.y0, 30);
  EXPECT_GT(bw.y1 - bw.y0, 2.5f * 20);
  EXPECT_GE(bw.x0, 0);
  EXPECT_LE(bw.x1, 45);
  EXPECT_NEAR((bw.y0 + bw.y1) / 2, 50, 6);
  EXPECT_NEAR((b1.x0 + b1.x1) / 2, 200, 3);
  // Explicit newlines; a word longer than the width breaks inside the word.
  Box nl = bounds(render::layout_text(a, "a\nb\nc", 0, 20, 0, 0, 0, 400, 100));
  EXPECT_GT(nl.y1 - nl.y0, 2 * 20);
  Box lw = bounds(render::layout_text(a, "mmmmmmmmmm", 0, 20, 0, 0, 0, 50, 200));
  EXPECT_LE(lw.x1, 52);
  // Alignment.
  Box l = bounds(render::layout_text(a, "Hi", 0, 20, 0, 10, 0, 300, 50));
  Box r = bounds(render::layout_text(a, "Hi", 0, 20, 2, 10, 0, 300, 50));
  EXPECT_NEAR(l.x0, 10, 2.5);
  EXPECT_NEAR(r.x1, 310, 2.5);
  // Size scales the glyphs.
  Box big = bounds(render::layout_text(a, "H", 0, 40, 0, 0, 0, 300, 100), 40);
  Box small = bounds(render::layout_text(a, "H", 0, 20, 0, 0, 0, 300, 100));
  EXPECT_NEAR((big.y1 - big.y0) / (small.y1 - small.y0), 2, 0.3);
}

TEST(TextLayout, AtlasKeepsWorkingWhenFull) {
  render::FontAtlas a(256);
  ASSERT_EQ(a.load(TF_GAME_CONTENT_DIR "/fonts/DejaVuSans.ttf", "/nonexistent/bold.ttf"), "");
  // More distinct glyphs than the atlas holds: it starts over and later glyphs are valid.
  for (uint32_t cp = 0x100; cp < 0x100 + 120; ++cp) a.glyph(0, cp);
  render::FontAtlas::Glyph g = a.glyph(1, 'I');  // bold falls back to the regular face
  ASSERT_TRUE(g.visible);
  EXPECT_GT(g.u1, g.u0);
  EXPECT_LE(g.u1, 1.0f);
  EXPECT_GE(g.v1, 0.0f);
  EXPECT_LE(g.v0, 1.0f);
  // The middle of the bar is inside the glyph: distance above the edge value.
  int x = static_cast<int>((g.u0 + g.u1) / 2 * 256), y = static_cast<int>((g.v0 + g.v1) / 2 * 256);
  EXPECT_GT(a.pixels()[static_cast<std::size_t>(y) * 256 + x], 128);
}

// ---- UI fills -----------------------------------------------------------------------------

float fan_area(const std::vector<Vec2>& f) {
  float a = 0;
  for (std::size_t i = 1; i + 1 < f.size(); ++i) {
    Vec2 p = f[0], q = f[i], r = f[i + 1];
    a += std::fabs((q.x - p.x) * (r.y - p.y) - (r.x - p.x) * (q.y - p.y)) / 2;
  }
  return a;
}

TEST(UiFill, RadialFillSweepsClockwiseFromTheTop) {
  // The fill ends on the ray at amount x 360 degrees; at every eighth of a turn (the centre to a
  // corner or to the middle of a side) it covers exactly that share of the rectangle.
  float last_area = -1;
  for (float amount : {0.0f, 0.1f, 0.125f, 0.3f, 0.375f, 0.5f, 0.62f, 0.75f, 0.875f, 0.99f, 1.0f}) {
    SCOPED_TRACE(amount);
    auto f = render::radial_fill_fan(amount);
    float area = fan_area(f);
    EXPECT_GT(area, last_area);
    last_area = area;
    if (amount == 0) {
      EXPECT_TRUE(f.empty());
      continue;
    }
    EXPECT_EQ(f[1].x, 0.5f);  // starts at the top centre
    EXPECT_EQ(f[1].y, 1.0f);
    Vec2 end = f.back();
    float deg = std::atan2(end.x - 0.5f, end.y - 0.5f) * kRadToDeg;  // clockwise from up
    if (deg < 0) deg += 360;
    if (amount < 1) {
      EXPECT_NEAR(deg, amount * 360, 1e-3f);
    }
    float eighths = amount * 8;
    if (std::fabs(eighths - std::round(eighths)) < 1e-6f) {
      EXPECT_NEAR(area, amount, 1e-5f);
    }
  }
}

// A text with an outline on a faded group: the outline is a run of its own before the letters
// (under them), on the letters' quads, in its colour with the text's and the group's alpha,
// reaching 0.06 of the letter height out of the letters.
TEST(UiText, OutlineDrawsUnderTheLettersWithTheirAlpha) {
  World w;
  Object& canvas = w.create_object("Canvas");
  canvas.add<Canvas>();
  canvas.add<RectTransform>();
  canvas.add<CanvasGroup>().alpha = 0.5f;
  Object& label = w.create_object("Label", &canvas);
  label.add<RectTransform>().size = {600, 200};
  Text& text = label.add<Text>();
  text.text = "Hi";
  text.color = {1, 1, 1, 0.8f};
  text.font_size = 100;
  w.input().set_screen_size(1080, 1920);

  render::UiList plain, outlined;
  render::build_ui(w, 1080, 1920, &atlas(), nullptr, plain);
  text.outline = {0, 0, 0.2f, 1};
  render::build_ui(w, 1080, 1920, &atlas(), nullptr, outlined);
  ASSERT_EQ(plain.draws.size(), 1u);
  ASSERT_EQ(outlined.draws.size(), 2u);
  EXPECT_EQ(outlined.draws[0].kind, render::UiKind::Outline);
  EXPECT_EQ(outlined.draws[1].kind, render::UiKind::Text);
  const std::size_t n = plain.vertices.size();
  ASSERT_GT(n, 0u);
  ASSERT_EQ(outlined.vertices.size(), 2 * n);
  // 6 screen pixels out of a 100 pixel em, in the field's units at its 48 pixel base size.
  const float reach = 6 * (48.0f / 100) * render::FontAtlas::kFieldPerPixel;
  for (std::size_t i = 0; i < n; ++i) {
    const render::UiVertex& o = outlined.vertices[i];
    const render::UiVertex& l = outlined.vertices[n + i];
    EXPECT_EQ(o.x, plain.vertices[i].x);
    EXPECT_EQ(o.u, plain.vertices[i].u);
    EXPECT_EQ(o.b, 0.2f);
    EXPECT_FLOAT_EQ(o.a, 0.4f);  // 1 x the text's 0.8 x the group's 0.5
    EXPECT_FLOAT_EQ(o.reach, reach);
    EXPECT_EQ(l.x, plain.vertices[i].x);  // the letters where they were
    EXPECT_EQ(l.b, 1.0f);
    EXPECT_FLOAT_EQ(l.a, 0.4f);
    EXPECT_EQ(l.reach, 0);
  }
}

// A UI of images and texts as the builder batches it: one run per kind, images split by
// texture, plain colours (no sprite, or a sprite of one colour) unsampled.
TEST(UiBatches, RunsFollowKindAndTexture) {
  World w;
  Object& canvas = w.create_object("Canvas");
  canvas.add<Canvas>();
  canvas.add<RectTransform>();
  auto add = [&](const char* name, const char* sprite, Color c) {
    Object& o = w.create_object(name, &canvas);
    o.add<RectTransform>().size = {100, 100};
    Image& img = o.add<Image>();
    if (sprite) img.sprite = SpriteRef{{sprite}};
    img.color = c;
  };
  add("A1", "a.png", {1, 1, 1, 1});
  add("A2", "a.png", {1, 0, 0, 1});
  add("B", "b.png", {1, 1, 1, 1});
  add("Solid", "solid.png", {1, 0.5f, 1, 0.5f});
  add("None", nullptr, {0, 1, 0, 1});
  Object& label = w.create_object("Label", &canvas);
  label.add<RectTransform>().size = {300, 100};
  label.add<Text>().text = "Hi";
  add("B2", "b.png", {1, 1, 1, 1});
  w.input().set_screen_size(1080, 1920);
  render::SpriteLookup lookup = [](const SpriteRef& s) {
    render::UiSprite sp;
    sp.texture = s.path == "a.png" ? 11 : s.path == "b.png" ? 12 : 13;
    if (s.path == "solid.png") {
      sp.solid = true;
      sp.color = {0.5f, 1, 0.2f, 0.8f};
    }
    return sp;
  };
  render::UiList ui;
  render::build_ui(w, 1080, 1920, &atlas(), lookup, ui);
  struct Run {
    render::UiKind kind;
    uint32_t texture;
    int quads;
  };
  const Run want[] = {{render::UiKind::Image, 11, 2},
                      {render::UiKind::Image, 12, 1},
                      {render::UiKind::Plain, 0, 2},
                      {render::UiKind::Text, 0, 2},
                      {render::UiKind::Image, 12, 1}};
  ASSERT_EQ(ui.draws.size(), std::size(want));
  int next = 0;
  for (std::size_t i = 0; i < ui.draws.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(ui.draws[i].kind, want[i].kind);
    EXPECT_EQ(ui.draws[i].texture, want[i].texture);
    EXPECT_EQ(ui.draws[i].first, next);
    EXPECT_EQ(ui.draws[i].count, want[i].quads * 6);
    next += ui.draws[i].count;
  }
  EXPECT_EQ(ui.elements, 7);
  // The one-colour sprite's colour is folded into the vertex colour.
  const render::UiVertex& solid = ui.vertices[3 * 6];
  EXPECT_FLOAT_EQ(solid.r, 0.5f);
  EXPECT_FLOAT_EQ(solid.g, 0.5f);
  EXPECT_FLOAT_EQ(solid.b, 0.2f);
  EXPECT_FLOAT_EQ(solid.a, 0.4f);
}

// Plain translucent images over the whole screen with nothing drawn before them become the
// tint the 3D picture is copied with: composited in order, no triangles. One drawn after any
// other element stays a quad, and an opaque one still hides everything before it.
TEST(UiBatches, FullScreenBackdropsOverThePictureBecomeItsTint) {
  struct Case {
    const char* what;
    bool small_first;  // a small image before the backdrops
    int backdrops;     // 0.5 red, then 0.5 blue
    bool opaque_last;  // then an opaque green cover
    Color tint;
    float keep;
    int quads;
  };
  const Case cases[] = {
      {"one", false, 1, false, {0.5f, 0, 0, 0}, 0.5f, 0},
      {"two composite in order", false, 2, false, {0.25f, 0, 0.5f, 0}, 0.25f, 0},
      {"after another element", true, 1, false, {0, 0, 0, 0}, 1, 2},
      {"under an opaque cover", false, 2, true, {0, 0, 0, 0}, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    World w;
    Object& canvas = w.create_object("Canvas");
    canvas.add<Canvas>();
    canvas.add<RectTransform>();
    auto add = [&](Color col, bool full) {
      Object& o = w.create_object("Layer", &canvas);
      RectTransform& rt = o.add<RectTransform>();
      if (full) {
        rt.anchor_min = {0, 0};
        rt.anchor_max = {1, 1};
      } else {
        rt.size = {100, 100};
      }
      o.add<Image>().color = col;
    };
    if (c.small_first) add({1, 1, 1, 1}, false);
    const Color layers[] = {{1, 0, 0, 0.5f}, {0, 0, 1, 0.5f}};
    for (int i = 0; i < c.backdrops; ++i) add(layers[i], true);
    if (c.opaque_last) add({0, 1, 0, 1}, true);
    render::UiList ui;
    render::build_ui(w, 540, 960, nullptr, nullptr, ui);
    EXPECT_FLOAT_EQ(ui.tint.r, c.tint.r);
    EXPECT_FLOAT_EQ(ui.tint.g, c.tint.g);
    EXPECT_FLOAT_EQ(ui.tint.b, c.tint.b);
    EXPECT_FLOAT_EQ(ui.tint_keep, c.keep);
    EXPECT_EQ(ui.vertices.size(), static_cast<std::size_t>(c.quads) * 6);
    EXPECT_EQ(ui.covers_screen, c.opaque_last);
    EXPECT_EQ(ui.elements, c.opaque_last ? 1 : c.backdrops + (c.small_first ? 1 : 0));
  }
}

// ---- window input and options -------------------------------------------------------------

TEST(WindowInput, WindowPositionsBecomeScreenPoints) {
  struct Case {
    double x, y;
    int ww, wh, fw, fh;
    Vec2 want;
  };
  const Case cases[] = {
      {0, 0, 540, 960, 540, 960, {0, 960}},  // top left -> y flipped
      {540, 960, 540, 960, 540, 960, {540, 0}},
      {100, 200, 540, 960, 1080, 1920, {200, 1520}},  // framebuffer twice the window
      {10, 10, 400, 300, 600, 450, {15, 435}},
  };
  for (const Case& c : cases) {
    Vec2 p = window_to_screen(c.x, c.y, c.ww, c.wh, c.fw, c.fh);
    EXPECT_FLOAT_EQ(p.x, c.want.x);
    EXPECT_FLOAT_EQ(p.y, c.want.y);
  }
}

}  // namespace
}  // namespace tf
