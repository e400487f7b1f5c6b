// The graphics quality levels as the player sees them: the same moment of a level (and of the
// menu) drawn at quality 1, 2 and 3 gives three different pictures, and a level stored by the
// graphics button is what the first frame of the next launch is drawn with.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/content/Content.h"
#include "engine/core/World.h"
#include "engine/platform/PrefStore.h"
#include "engine/render/Renderer.h"
#include "engine/world/SceneBuilder.h"
#include "game/GameTypes.h"
#include "game/options/SavedOptions.h"
#include "support/RenderHarness.h"

namespace tf {
namespace {

constexpr int kW = 540, kH = 960;

struct Shot {
  Pixels px;
  RenderStats first;  // of the first frame drawn
  RenderStats last;
};

// Launches with "GraphicsSave" stored as `level`, loads `scene` and draws `frames` frames.
Shot launch(Renderer& r, const std::string& scene, int level, int frames) {
  World w;
  attach_content(w, test::game_render_content());
  w.prefs().set_int("GraphicsSave", level);
  apply_saved_options(w);
  w.input().set_screen_size(kW, kH);
  EXPECT_EQ(w.load_scene_now(scene), "");
  r.reset();
  r.attach(w);
  Shot s;
  for (int i = 0; i < frames; ++i) {
    w.frame(1.0 / 60.0);
    r.advance(w, 1.0 / 60.0);
    if (i == 0) {
      r.draw(w, kW, kH);
      s.first = r.stats();
    }
  }
  r.draw(w, kW, kH);
  s.last = r.stats();
  s.px = r.read_pixels();
  r.detach(w);
  return s;
}

// Share of pixels whose colour differs by more than 8 in some channel.
double differing(const Pixels& a, const Pixels& b) {
  std::size_t n = 0;
  for (std::size_t i = 0; i + 3 < a.rgba.size(); i += 4)
    for (int c = 0; c < 3; ++c)
      if (std::abs(a.rgba[i + c] - b.rgba[i + c]) > 8) {
        ++n;
        break;
      }
  return static_cast<double>(n) / (a.rgba.size() / 4);
}

TEST(QualityLevels, ThreeLevelsGiveThreeDifferentPictures) {
  TF_REQUIRE_RENDERER(r);
  for (const char* scene : {"Level1", "Menu"}) {
    if (!test::game_render_content().scene_file(scene)) {
      ADD_FAILURE() << scene << " is not in the content index";
      continue;
    }
    SCOPED_TRACE(scene);
    Shot q[4];
    for (int level = 1; level <= 3; ++level) {
      q[level] = launch(*r, scene, level, 120);
      q[level].px.write_png(
          test::output_path(std::string(scene) + "_quality" + std::to_string(level) + ".png"));
    }
    double d12 = differing(q[1].px, q[2].px), d23 = differing(q[2].px, q[3].px),
           d13 = differing(q[1].px, q[3].px);
    std::printf("%s: pixels differing, quality 1/2 %.2f%%, 2/3 %.2f%%, 1/3 %.2f%%\n", scene,
                100 * d12, 100 * d23, 100 * d13);
    EXPECT_GT(d12, 0.005);
    EXPECT_GT(d23, 0.005);
    EXPECT_GT(d13, 0.005);
  }
}

TEST(QualityLevels, TheStoredLevelDrawsTheFirstFrameOfALaunch) {
  TF_REQUIRE_RENDERER(r);
  struct Case {
    int stored;
    int scene_width;  // 3D picture width of the first frame
  };
  const QualitySettings low = quality_settings(1);
  for (const Case& c :
       {Case{1, static_cast<int>(std::lround(kW * low.render_scale))}, Case{3, kW}}) {
    SCOPED_TRACE(c.stored);
    Shot s = launch(*r, "Level1", c.stored, 1);
    EXPECT_EQ(s.first.scene_width, c.scene_width);
    EXPECT_EQ(s.first.samples > 0, quality_settings(c.stored).msaa_samples > 0);
  }
}

}  // namespace
}  // namespace tf
