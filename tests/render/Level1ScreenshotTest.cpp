// The first level as a player sees it a few seconds in: the HUD over the corridor, and the
// best-distance gate with its label.
#include <gtest/gtest.h>

#include "engine/content/Content.h"
#include "engine/core/World.h"
#include "engine/platform/PrefStore.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Ui.h"
#include "engine/world/SceneBuilder.h"
#include "game/GameTypes.h"
#include "support/RenderHarness.h"

namespace tf {
namespace {

constexpr int kW = 540, kH = 960;

// The game's content in a world with a phone-sized screen.
struct GameView {
  GameView() {
    attach_content(world, content);
    world.input().set_screen_size(kW, kH);
  }
  Content content{TF_GAME_CONTENT_DIR, all_types()};
  World world;
};

TEST(Level1Screenshot, ShowsTheHudOverTheCorridor) {
  TF_REQUIRE_RENDERER(r);
  GameView view;
  World& world = view.world;
  ASSERT_EQ(world.load_scene_now("Level1"), "");
  Pixels p = test::play_and_draw(*r, world, 180, kW, kH);  // three seconds at 60 frames a second
  std::string path = test::output_path("level1_3s.png");
  ASSERT_TRUE(p.write_png(path));
  std::printf("Level1 after 3 s: %s\n", path.c_str());

  // HUD: the energy bar's left end is filled green; the pause button is blue.
  auto bar = test::ui_pixel(p, world, "BarFill", 0.1f);
  EXPECT_GT(bar[1], bar[0] + 40) << "bar fill is green";
  EXPECT_GT(bar[1], bar[2] + 40);
  auto pause = test::ui_pixel(p, world, "PauseButton");
  EXPECT_GT(pause[2], pause[0] + 60) << "pause button is blue";
  // Corridor: the floor fills the bottom of the picture, the far end is in the middle, and the
  // two differ (lit floor near, fog far away); the picture is not one flat colour.
  auto floor = p.at(kW / 2 + 60, 40);
  auto far = p.at(kW / 2, kH / 2);
  int dfloor =
      std::abs(floor[0] - far[0]) + std::abs(floor[1] - far[1]) + std::abs(floor[2] - far[2]);
  EXPECT_GT(dfloor, 20);
  int distinct = 0;
  std::array<uint8_t, 4> last{};
  for (int y = 0; y < kH; y += 40) {
    auto c = p.at(kW / 3, y);
    if (c != last) ++distinct;
    last = c;
  }
  EXPECT_GT(distinct, 8);
}

// The best-distance gate as a player meets it: its gold posts across the corridor with
// "BEST <distance> m" between them, in the HUD's outlined style.
TEST(Level1Screenshot, TheBestDistanceGateCarriesItsLabel) {
  TF_REQUIRE_RENDERER(r);
  GameView view;
  World& world = view.world;
  world.prefs().set_int("Level1Distance", 115);  // about 30 units ahead 8.5 s in
  ASSERT_EQ(world.load_scene_now("Level1"), "");
  Pixels p = test::play_and_draw(*r, world, 510, kW, kH);
  const std::string path = test::output_path("best_gate.png");
  ASSERT_TRUE(p.write_png(path));
  std::printf("the best-distance gate 8.5 s in: %s\n", path.c_str());

  Object* label = world.find("BestText");
  ASSERT_NE(label, nullptr);
  ASSERT_TRUE(label->active_in_hierarchy());
  EXPECT_EQ(label->get<Text>()->text, "BEST 115 m");
  // The letters are drawn: gold pixels (bright red and green, little blue) inside the label's
  // rectangle, and its dark outline around them.
  const RectTransform::Rect box = label->get<RectTransform>()->screen_rect(kW, kH);
  ASSERT_GT(box.w, 0);
  int gold = 0, dark = 0;
  for (int y = static_cast<int>(box.y); y < static_cast<int>(box.y + box.h); ++y)
    for (int x = static_cast<int>(box.x); x < static_cast<int>(box.x + box.w); ++x) {
      if (x < 0 || y < 0 || x >= kW || y >= kH) continue;
      auto c = p.at(x, y);
      if (c[0] > 200 && c[1] > 150 && c[2] < 140) ++gold;
      if (c[0] + c[1] + c[2] < 60) ++dark;
    }
  EXPECT_GT(gold, 150) << "letters in " << path;
  EXPECT_GT(dark, 150) << "outline in " << path;
}

}  // namespace
}  // namespace tf
