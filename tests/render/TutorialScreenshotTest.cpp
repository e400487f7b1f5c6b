// The tutorial as a new player sees it once message one is up: the message and its line over
// the corridor, under the HUD.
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

// The message colour: warm yellow, far from the corridor's blues and greys.
bool message_yellow(const std::array<uint8_t, 4>& c) {
  return c[0] > 200 && c[1] > 170 && c[2] < 150;
}

TEST(TutorialScreenshot, ShowsMessageOneOverTheLevel) {
  TF_REQUIRE_RENDERER(r);
  Content content(TF_GAME_CONTENT_DIR, all_types());
  World world;
  attach_content(world, content);
  ASSERT_EQ(world.load_scene_now("Tutorial"), "");
  // 3 s until message one, 20 frames of fade-in, and a little more.
  Pixels p = test::play_and_draw(*r, world, 3 * 60 + 30, kW, kH);
  std::string path = test::output_path("tutorial_message.png");
  ASSERT_TRUE(p.write_png(path));
  std::printf("Tutorial, message one: %s\n", path.c_str());

  ASSERT_TRUE(world.find("MessageThrow")->active_in_hierarchy());
  EXPECT_TRUE(message_yellow(test::ui_pixel(p, world, "Line"))) << "the line is drawn";
  // The text's glyphs: yellow pixels over a good part of its rows, none of the message's
  // yellow in the same band before it shows (the corridor itself is not that colour).
  Object* text = world.find("MessageThrow");
  auto rect = text->get<RectTransform>()->screen_rect(kW, kH);
  int lit = 0;
  for (int y = static_cast<int>(rect.y); y < static_cast<int>(rect.y + rect.h); y += 2)
    for (int x = static_cast<int>(rect.x); x < static_cast<int>(rect.x + rect.w); x += 2)
      lit += message_yellow(p.at(x, y));
  EXPECT_GT(lit, 150) << "message one's text is drawn";
  // The HUD still shows above it.
  auto pause = test::ui_pixel(p, world, "PauseButton");
  EXPECT_GT(pause[2], pause[0] + 60) << "pause button is blue";
}

}  // namespace
}  // namespace tf
