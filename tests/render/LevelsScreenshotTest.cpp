// Every level as a player sees it a few seconds in, and a result screen at the finish: the
// pictures are written to the build directory (the README's pictures under docs/ are copies).
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/Autoplay.h"
#include "app/LevelList.h"
#include "engine/content/Content.h"
#include "engine/core/Camera.h"
#include "engine/core/World.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Ui.h"
#include "engine/world/SceneBuilder.h"
#include "game/GameTypes.h"
#include "support/RenderHarness.h"

namespace tf {
namespace {

constexpr int kW = 540, kH = 960;

// Mean colour of a block of pixels.
std::array<int, 3> mean(const Pixels& p, int x0, int y0, int x1, int y1) {
  long s[3] = {0, 0, 0}, n = 0;
  for (int y = y0; y < y1; y += 4)
    for (int x = x0; x < x1; x += 4, ++n) {
      auto c = p.at(x, y);
      for (int i = 0; i < 3; ++i) s[i] += c[i];
    }
  return {int(s[0] / n), int(s[1] / n), int(s[2] / n)};
}

// Plays `frames` frames with the autoplayer at the controls and the renderer attached, then
// draws the world.
Pixels autoplay_and_draw(Renderer& r, World& world, int frames) {
  r.attach(world);
  app::AutoplayOptions opts;
  app::AutoPlayer player(world, opts, nullptr);
  for (int i = 0; i < frames; ++i) {
    player.before_frame();
    world.frame(1.0 / 60.0);
    player.after_frame();
    r.advance(world, 1.0 / 60.0);
  }
  r.draw(world, kW, kH);
  Pixels p = r.read_pixels();
  r.detach(world);
  return p;
}

class LevelScreenshot : public ::testing::TestWithParam<std::string> {};

// Every level of the game's list but the tutorial (a screenshot test of its own).
std::vector<std::string> listed_levels() {
  app::LevelList list;
  const std::string e = app::read_level_list(TF_GAME_CONTENT_DIR, list);
  if (!e.empty()) std::fprintf(stderr, "game levels: %s\n", e.c_str());
  std::vector<std::string> out;
  for (const std::string& s : list.order())
    if (s != list.tutorial) out.push_back(s);
  return out;
}

TEST_P(LevelScreenshot, ShowsTheCorridorUnderTheHud) {
  TF_REQUIRE_RENDERER(r);
  World world;
  attach_content(world, test::game_render_content());
  world.input().set_screen_size(kW, kH);
  ASSERT_EQ(world.load_scene_now(GetParam()), "");
  Pixels p = autoplay_and_draw(*r, world, 240);  // four seconds, the level playing itself
  std::string path = test::output_path(GetParam() + "_4s.png");
  ASSERT_TRUE(p.write_png(path));
  std::printf("%s after 4 s: %s\n", GetParam().c_str(), path.c_str());

  // The HUD's reserve bar is filled green; the corridor is lit near and dark far away.
  auto fill = test::ui_pixel(p, world, "BarFill", 0.1f);
  EXPECT_GT(fill[1], fill[0] + 40) << "bar fill is green";
  auto near = mean(p, 0, 0, kW, kH / 6),
       far = mean(p, kW * 2 / 5, kH * 9 / 20, kW * 3 / 5, kH * 11 / 20);
  EXPECT_GT(std::abs(near[0] - far[0]) + std::abs(near[1] - far[1]) + std::abs(near[2] - far[2]),
            20);
}

INSTANTIATE_TEST_SUITE_P(AllLevels, LevelScreenshot, ::testing::ValuesIn(listed_levels()),
                         [](const auto& p) { return p.param; });

// Share of pixels in rows y0..y1 that are white or all but (every channel 250 or more).
double white_share(const Pixels& p, int y0, int y1) {
  std::size_t n = 0, white = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = 0; x < p.width; ++x, ++n) {
      auto c = p.at(x, y);
      if (c[0] >= 250 && c[1] >= 250 && c[2] >= 250) ++white;
    }
  return n ? static_cast<double>(white) / static_cast<double>(n) : 0;
}

// Plays frames of 1/60 s with `player` at the controls and `r` attached until the camera is
// `before` world units short of the object named `target`; false when that takes more than
// 150 s of play or there is no such camera or target.
bool fly_to(Renderer& r, World& world, app::AutoPlayer& player, const char* target, float before) {
  for (int frame = 0; frame < 60 * 150; ++frame) {
    Object* cam = world.find("Main Camera");
    Object* goal = world.find(target);
    if (!cam || !goal) return false;
    if (cam->position().z >= goal->position().z - before) return true;
    player.before_frame();
    world.frame(1.0 / 60.0);
    player.after_frame();
    r.advance(world, 1.0 / 60.0);
  }
  return false;
}

// Loads `scene` of the game's content into `world` on a kW x kH screen, at graphics quality 3,
// with `r` attached.
void open_at_quality3(Renderer& r, World& world, const char* scene) {
  attach_content(world, test::game_render_content());
  world.input().set_screen_size(kW, kH);
  ASSERT_EQ(world.load_scene_now(scene), "");
  world.set_quality_level(3);
  r.attach(world);
}

// Level1's finish at quality 3, played by the autoplayer: the gold gate, its glow and the
// checkered line as the camera reaches them, and the gate's glow right overhead. The corridor
// is bright there but never washes out to white.
TEST(FinishScreenshot, TheFinishRoomIsBrightWithoutWashingOut) {
  TF_REQUIRE_RENDERER(r);
  World world;
  ASSERT_NO_FATAL_FAILURE(open_at_quality3(*r, world, "Level1"));
  app::AutoplayOptions opts;
  app::AutoPlayer player(world, opts, nullptr);
  struct Moment {
    const char* what;
    float before_gate;  // camera this far before the finish line, world units
  };
  const Moment moments[] = {{"approaching the gate", 9}, {"under the gate", 0.5f}};
  for (const Moment& m : moments) {
    SCOPED_TRACE(m.what);
    ASSERT_TRUE(fly_to(*r, world, player, "Finish", m.before_gate));
    r->draw(world, kW, kH);
    Pixels p = r->read_pixels();
    std::string path = test::output_path(std::string("Level1_finish_") +
                                         (m.before_gate > 1 ? "gate" : "under_gate") + ".png");
    ASSERT_TRUE(p.write_png(path));
    // The 3D picture between the advertising banner at the bottom and the HUD's bar and
    // percent at the top (the result table is not up yet).
    double white = white_share(p, kH / 8, kH * 3 / 4);
    auto lit = mean(p, 0, kH / 8, kW, kH * 3 / 4);
    std::printf("Level1 finish, %s: %s, %.3f%% white, mean (%d, %d, %d)\n", m.what, path.c_str(),
                100 * white, lit[0], lit[1], lit[2]);
    EXPECT_LT(white, 0.001);
    EXPECT_GT(lit[0] + lit[1] + lit[2], 90) << "still a bright room";
  }
  r->detach(world);
}

// Level1's first spinner seen from just in front, in a run without throws: its hub is a lit
// dome, lighter toward the lamps above it than below, not a flat disc of one colour.
TEST(HazardScreenshot, TheSpinnersHubIsShaded) {
  TF_REQUIRE_RENDERER(r);
  World world;
  ASSERT_NO_FATAL_FAILURE(open_at_quality3(*r, world, "Level1"));
  app::AutoplayOptions opts;
  opts.shoot = false;
  app::AutoPlayer player(world, opts, nullptr);
  ASSERT_TRUE(fly_to(*r, world, player, "Spinner1", 5));
  r->draw(world, kW, kH);
  Pixels p = r->read_pixels();
  r->detach(world);
  std::string path = test::output_path("Level1_spinner.png");
  ASSERT_TRUE(p.write_png(path));
  std::printf("Level1 spinner: %s\n", path.c_str());
  Object* hub = nullptr;
  for (Object* o : world.find("Spinner1")->children())
    if (o->name() == "Hub") hub = o;
  ASSERT_TRUE(hub);
  Camera& cam = *world.find("Main Camera")->get<Camera>();
  Vec3 c = cam.world_to_screen(hub->position(), kW, kH);
  Vec3 edge = cam.world_to_screen(hub->position() + Vec3{0, 0.3f, 0}, kW, kH);
  const float d = edge.y - c.y;  // 0.3 of the hub's 0.5 radius, in pixels
  auto luma = [&](float x, float y) {
    auto px = p.at(static_cast<int>(x), static_cast<int>(y));
    return (px[0] * 299 + px[1] * 587 + px[2] * 114) / 1000;
  };
  int top = luma(c.x, c.y + d), bottom = luma(c.x, c.y - d);
  EXPECT_GT(top, bottom + 15) << "top " << top << ", bottom " << bottom;
}

// The finish of a level played through by the autoplayer: the result table, the medal, the
// run's distance and the next-level button show over the corridor.
TEST(ResultScreenshot, ShowsTheTableAndTheMedalAtTheFinish) {
  TF_REQUIRE_RENDERER(r);
  World world;
  attach_content(world, test::game_render_content());
  world.input().set_screen_size(kW, kH);
  ASSERT_EQ(world.load_scene_now("Level5"), "");
  app::AutoplayOptions opts;
  app::AutoplayResult res = app::autoplay_world(world, opts, nullptr);  // headless to the end
  ASSERT_TRUE(res.finished);
  Pixels p = test::play_and_draw(*r, world, 30, kW, kH);
  std::string path = test::output_path("Level5_result.png");
  ASSERT_TRUE(p.write_png(path));
  std::printf("Level5 result screen: %s\n", path.c_str());
  // The medal sits in the upper half of the table, brighter than the dimmed corridor beside it.
  auto medal = world.find("Medal")->get<RectTransform>()->screen_rect(kW, kH);
  auto m = mean(p, int(medal.x + medal.w / 4), int(medal.y + medal.h / 4),
                int(medal.x + medal.w * 3 / 4), int(medal.y + medal.h * 3 / 4));
  auto side = mean(p, 0, int(medal.y), 30, int(medal.y + medal.h));
  EXPECT_GT(m[0] + m[1] + m[2], side[0] + side[1] + side[2] + 60);

  // Below the medal the run's distance is written in white on the dark table: its line holds
  // near-white pixels. The next-level button between restart and menu is green.
  auto dist = world.find("ResultDistance")->get<RectTransform>()->screen_rect(kW, kH);
  int white = 0;
  for (int x = int(dist.x); x < int(dist.x + dist.w); x += 2) {
    auto c = p.at(x, int(dist.y + dist.h / 2));
    if (c[0] > 220 && c[1] > 220 && c[2] > 220) ++white;
  }
  EXPECT_GT(white, 5) << "the distance is drawn";
  auto next = test::ui_pixel(p, world, "ResultNext", 0.25f);
  EXPECT_GT(next[1], next[0] + 60) << "next-level button is green";
  EXPECT_GT(next[1], next[2] + 60);
}

}  // namespace
}  // namespace tf
