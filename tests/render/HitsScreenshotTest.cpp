// How hits look in the first level: a pane breaking into glass (shards and sparkle) and the
// camera's shake when it flies into a hazard. Each test keeps the camera still (its flight
// switched off) and compares pictures of one moment drawn with one thing changed.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "engine/anim/Animation.h"
#include "engine/content/Content.h"
#include "engine/core/Camera.h"
#include "engine/core/World.h"
#include "engine/render/Renderer.h"
#include "engine/world/SceneBuilder.h"
#include "game/GameTypes.h"
#include "game/actions/Badly.h"
#include "game/actions/Crash.h"
#include "game/run/CamAnim.h"
#include "support/RenderHarness.h"

namespace tf {
namespace {

constexpr int kW = 540, kH = 960;

int channel_diff(const Pixels& a, const Pixels& b, int x, int y) {
  auto p = a.at(x, y), q = b.at(x, y);
  return std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]);
}

// Level1 with its camera held still `ahead` units in front of `target` (or where it starts).
struct StillLevel {
  Content content{TF_GAME_CONTENT_DIR, all_types()};
  World world;
  Object* cam = nullptr;
  StillLevel() {
    attach_content(world, content);
    world.input().set_screen_size(kW, kH);
    EXPECT_EQ(world.load_scene_now("Level1"), "");
    cam = world.find("Main Camera");
    if (!cam) return;
    cam->get<CamAnim>()->set_enabled(false);
  }
  void play(Renderer& r, int frames) {
    for (int i = 0; i < frames; ++i) {
      world.frame(1.0 / 60.0);
      r.advance(world, 1.0 / 60.0);
    }
  }
  Pixels draw(Renderer& r) {
    r.draw(world, kW, kH);
    return r.read_pixels();
  }
};

// Mid-burst, a fifth of a second after the break: the splinters are out and the sparkle is
// flying. A coloured plate behind the pane shows what the glass lets through.
TEST(HitsScreenshot, GlassBreaksIntoTranslucentShardsAndASparkle) {
  TF_REQUIRE_RENDERER(r);
  StillLevel t;
  ASSERT_NE(t.cam, nullptr);
  Object* pane = nullptr;
  for (Object* o : t.world.find_all_with_tag("TapIn"))
    if (o->active_in_hierarchy() && (!pane || o->position().z < pane->position().z)) pane = o;
  ASSERT_NE(pane, nullptr) << "no glass target in the first rooms";
  const Vec3 at = pane->position();
  t.cam->set_position(at + Vec3{0, 0, -5});
  Object& plate = t.world.create_object("Plate");
  plate.set_position(at + Vec3{0, 0, 2.2f});
  plate.set_local_scale({5, 5, 1});
  auto& plate_mesh = plate.add<MeshRenderer>();
  plate_mesh.mesh = "quad";
  plate_mesh.color = {1, 0.1f, 0.1f, 1};
  plate_mesh.emissive = {0.8f, 0, 0, 1};
  plate_mesh.shadow = false;
  plate.set_active(false);

  r->attach(t.world);
  t.play(*r, 90);  // the entry curtain has faded out
  pane->get<Crash>()->Doing();
  t.play(*r, 12);
  Pixels natural = t.draw(*r);
  std::string path = test::output_path("glass_break.png");
  ASSERT_TRUE(natural.write_png(path));
  std::printf("glass break mid-burst: %s\n", path.c_str());

  plate.set_active(true);
  Pixels red = t.draw(*r);
  plate_mesh.color = {0.1f, 0.2f, 1, 1};
  plate_mesh.emissive = {0, 0, 0.8f, 1};
  Pixels blue = t.draw(*r);
  // The same moment without the splinters, then without the sparkle either.
  Object* shards = nullptr;
  for (Object* c : pane->children())
    if (c->name() == "GlassShards") shards = c;
  ASSERT_NE(shards, nullptr) << "the break attached no shards";
  int splinters = 0;
  for (Object* s : shards->children())
    if (auto* m = s->get<MeshRenderer>()) {
      m->draw_scale = 0;
      ++splinters;
    }
  EXPECT_GE(splinters, 24);
  Pixels bare = t.draw(*r);
  for (Object* o : t.world.objects())
    if (o->get<ParticleEmitter>()) o->set_active(false);
  r->advance(t.world, 0);  // drops the particles of the emitters switched off
  Pixels dark = t.draw(*r);
  r->detach(t.world);
  if (std::getenv("TF_KEEP_PICTURES")) {
    red.write_png(test::output_path("glass_break_red.png"));
    blue.write_png(test::output_path("glass_break_blue.png"));
    bare.write_png(test::output_path("glass_break_bare.png"));
    dark.write_png(test::output_path("glass_break_dark.png"));
  }

  // Splinters: pixels they change over the blue plate; translucent: over the red plate the
  // same pixels come out different (the plate shows through them).
  int shard_px = 0, see_through = 0, sparkle_px = 0;
  for (int y = 0; y < kH; y += 2)
    for (int x = 0; x < kW; x += 2) {
      if (channel_diff(blue, bare, x, y) > 30) {
        ++shard_px;
        if (channel_diff(red, blue, x, y) > 60) ++see_through;
      }
      auto s = bare.at(x, y), d = dark.at(x, y);
      if (s[0] + s[1] + s[2] > d[0] + d[1] + d[2] + 90) ++sparkle_px;
    }
  std::printf("glass: %d shard samples, %d see-through, %d sparkle samples\n", shard_px,
              see_through, sparkle_px);
  EXPECT_GT(shard_px, 150) << "splinters are visible";
  EXPECT_GT(see_through, shard_px * 3 / 4) << "splinters let the background through";
  // Small: a dozen splinters cover a modest part of the picture, not a wall of quads.
  EXPECT_LT(shard_px, kW * kH / 4 / 6);
  EXPECT_GT(sparkle_px, 20) << "the sparkle is visible";
}

// The first turn of the shake, drawn at once after the contact: against the same moment
// unshaken (and with the red flash hidden, so only the turn differs) a large part of the
// picture moves; the screenshot shows it with the flash.
TEST(HitsScreenshot, HazardHitShakesTheCameraVisibly) {
  TF_REQUIRE_RENDERER(r);
  StillLevel t;
  ASSERT_NE(t.cam, nullptr);
  Object* hazard = t.world.find_with_tag("Badly");
  ASSERT_NE(hazard, nullptr);
  r->attach(t.world);
  t.play(*r, 90);
  Pixels still = t.draw(*r);
  ASSERT_TRUE(still.write_png(test::output_path("hazard_hit_before.png")));
  Badly& badly = *t.cam->get<Badly>();
  badly.on_trigger_enter(*hazard);
  t.play(*r, 1);
  Pixels hit = t.draw(*r);
  std::string path = test::output_path("hazard_hit.png");
  ASSERT_TRUE(hit.write_png(path));
  std::printf("hazard hit: %s (before: %s)\n", path.c_str(),
              test::output_path("hazard_hit_before.png").c_str());
  ASSERT_NE(badly.RedFonGO.get(), nullptr);
  badly.RedFonGO->set_active(false);
  Pixels turned = t.draw(*r);
  r->detach(t.world);

  // The roll's size from the picture: the camera turned about its view axis, so the far end
  // of the corridor stays put while the edges move; count the samples that changed.
  int moved = 0, samples = 0;
  for (int y = kH / 8; y < kH * 7 / 8; y += 4)
    for (int x = 0; x < kW; x += 4) {
      ++samples;
      if (channel_diff(turned, still, x, y) > 40) ++moved;
    }
  std::printf("hazard hit: %d of %d samples moved\n", moved, samples);
  // A roll of 1.2 degrees moves about 5 % of them, hardly seen; 3.6 degrees about 11 %.
  EXPECT_GT(moved, samples * 8 / 100) << "the shake is hard to see";
}

}  // namespace
}  // namespace tf
