// The level's screens as a player sees them: the pause table fading in with its buttons, the
// start panel with the level's name, the game-over score with its label.
#include <gtest/gtest.h>

#include <cstdio>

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

struct Level1Screen {
  explicit Level1Screen(bool start_panel = false) : content(TF_GAME_CONTENT_DIR, all_types()) {
    attach_content(world, content);
    world.input().set_screen_size(kW, kH);
    if (start_panel) world.prefs().set_int("SaveFlight", 1);
    EXPECT_EQ(world.load_scene_now("Level1"), "");
  }
  void press(const char* name) {
    Object* o = world.find(name);
    ASSERT_NE(o, nullptr) << name;
    RectTransform::Rect r = o->get<RectTransform>()->screen_rect(kW, kH);
    world.input().queue_press({r.x + r.w / 2, r.y + r.h / 2});
  }
  Pixels shot(Renderer& r, int frames, const char* file) {
    Pixels p = test::play_and_draw(r, world, frames, kW, kH);
    std::string path = test::output_path(file);
    EXPECT_TRUE(p.write_png(path));
    std::printf("%s\n", path.c_str());
    return p;
  }
  Content content;
  World world;
};

// How much greener than red a pixel is.
int green_over_red(const std::array<uint8_t, 4>& c) { return int(c[1]) - int(c[0]); }

TEST(ScreensScreenshot, PauseTableButtonsFadeInWithTheTable) {
  TF_REQUIRE_RENDERER(r);
  Level1Screen s;
  s.shot(*r, 80, "screens_running.png");
  s.press("PauseButton");
  Pixels mid = s.shot(*r, 5, "screens_pause_midfade.png");
  const int fading = green_over_red(test::ui_pixel(mid, s.world, "Continue", 0.5f, 0.3f));
  Pixels shown = s.shot(*r, 20, "screens_pause_shown.png");
  const int full = green_over_red(test::ui_pixel(shown, s.world, "Continue", 0.5f, 0.3f));
  EXPECT_GT(full, 100) << "the continue button is green";
  EXPECT_LT(fading, full * 3 / 4) << "the continue button shows at full strength mid-fade";
}

TEST(ScreensScreenshot, StartPanelAndGameOverScore) {
  TF_REQUIRE_RENDERER(r);
  {
    Level1Screen s(true);
    s.shot(*r, 75, "screens_start_panel.png");
  }
  Level1Screen s;
  s.shot(*r, 2500, "screens_game_over.png");  // no throws: the reserve runs dry
  EXPECT_TRUE(s.world.find("ScoreUnit")->active_in_hierarchy());
}

}  // namespace
}  // namespace tf
