// The first level as a player sees it a few seconds in: the HUD over the corridor.
#include <gtest/gtest.h>

#include "engine/content/Content.h"
#include "engine/core/World.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Ui.h"
#include "engine/world/SceneBuilder.h"
#include "game/GameTypes.h"
#include "support/RenderHarness.h"

namespace tf {
namespace {

constexpr int kW = 540, kH = 960;

TEST(Level1Screenshot, ShowsTheHudOverTheCorridor) {
  TF_REQUIRE_RENDERER(r);
  Content content(TF_GAME_CONTENT_DIR, all_types());
  World world;
  attach_content(world, content);
  world.input().set_screen_size(kW, kH);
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
  int dfloor = std::abs(floor[0] - far[0]) + std::abs(floor[1] - far[1]) + std::abs(floor[2] - far[2]);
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

}  // namespace
}  // namespace tf
