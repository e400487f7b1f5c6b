// The graphics quality levels as the player sees them: the same moment of a level (and of the
// menu) drawn at quality 1, 2 and 3 gives three different pictures, and a level stored by the
// graphics button is what the first frame of the next launch is drawn with.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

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

// What sets a richer picture apart: how many different colours it holds (channels in steps of
// 8) and how much neighbouring pixels differ on average (luma, 0..255): lighting that pools,
// fades and glints gives more of both than flat shading.
struct Richness {
  std::size_t colours = 0;
  double detail = 0;
};
Richness richness(const Pixels& p, int y0, int y1) {
  std::vector<bool> seen(1 << 15);
  Richness r;
  double sum = 0;
  std::size_t n = 0;
  auto luma = [&](int x, int y) {
    auto c = p.at(x, y);
    return (c[0] * 299 + c[1] * 587 + c[2] * 114) / 1000.0;
  };
  for (int y = y0; y < y1; ++y)
    for (int x = 0; x + 1 < p.width; ++x) {
      auto c = p.at(x, y);
      std::size_t key = (c[0] >> 3) << 10 | (c[1] >> 3) << 5 | (c[2] >> 3);
      if (!seen[key]) {
        seen[key] = true;
        ++r.colours;
      }
      sum += std::abs(luma(x + 1, y) - luma(x, y));
      ++n;
    }
  r.detail = n ? sum / n : 0;
  return r;
}

// The same moment of Level1 at each quality: every step up is a richer picture, and quality 3
// (all the room's lights, with highlights) is plainly more than quality 2.
TEST(QualityLevels, EachLevelUpIsARicherPicture) {
  TF_REQUIRE_RENDERER(r);
  Shot q[4];
  Richness rich[4];
  for (int level = 1; level <= 3; ++level) {
    q[level] = launch(*r, "Level1", level, 240);
    q[level].px.write_png(test::output_path("Level1_4s_quality" + std::to_string(level) + ".png"));
    rich[level] = richness(q[level].px, 0, kH * 3 / 4);  // the corridor below the HUD's bar
    std::printf("quality %d: %zu colours, detail %.2f, %d lights\n", level, rich[level].colours,
                rich[level].detail, q[level].last.lights);
  }
  EXPECT_GT(differing(q[2].px, q[3].px), 0.1);
  EXPECT_GT(rich[3].colours, rich[2].colours);
  EXPECT_GT(rich[3].detail, rich[2].detail * 1.3);
  EXPECT_GT(rich[2].colours, rich[1].colours);
  EXPECT_GT(rich[2].detail, rich[1].detail);
  EXPECT_GT(q[3].last.lights, q[2].last.lights);
  EXPECT_GT(q[1].last.lights, 0);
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
