// The result table at a level's finish on the real content: played through by the autoplayer
// over a stored best it beats and one it does not, after a game over, on the last level, and
// left through its next-level button.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "app/Autoplay.h"
#include "engine/core/ComponentOf.h"
#include "engine/platform/PrefStore.h"
#include "engine/ui/Ui.h"
#include "support/AdsSupport.h"
#include "support/TestWorld.h"

namespace tf::test {
namespace {

struct ResultRun : TestWorld {
  // `best`: the best distance stored before the level opens (none when negative).
  ResultRun(const std::string& scene, int32_t best) : TestWorld(game_content()), scene_(scene) {
    if (best >= 0) world.prefs().set_int(scene + "Distance", best);
    load(scene);
  }
  app::AutoplayResult play(bool shoot) {
    app::AutoplayOptions opts;
    opts.shoot = shoot;
    app::AutoplayResult r = app::autoplay_world(world, opts, nullptr);
    world.run_steps(5);
    return r;
  }
  std::string text(const std::string& name) { return component_of<Text>(obj(name)).text; }
  bool active(const std::string& name) { return obj(name).active_in_hierarchy(); }
  std::string scene_;
};

TEST(ResultScreen, ShowsDistanceBestAndStarsAtTheFinish) {
  struct Case {
    int32_t stored;  // best before the run; negative: none
    bool new_best;
  };
  for (const Case& c : {Case{-1, true}, Case{150, true}, Case{100000, false}}) {
    SCOPED_TRACE("stored best " + std::to_string(c.stored));
    ResultRun l("Level1", c.stored);
    l.world.run_steps(30);
    EXPECT_FALSE(l.active("ResultNext")) << "the next button waits for the finish";
    app::AutoplayResult r = l.play(true);
    ASSERT_TRUE(r.finished);

    // The finish has stored this run's distance over the old best.
    const int32_t run = l.world.prefs().get_int("Level1Distance");
    ASSERT_GT(run, 150);
    const int32_t best = c.new_best ? run : c.stored;
    EXPECT_EQ(l.text("ResultDistance"), std::to_string(run) + " m");
    EXPECT_EQ(l.text("ResultBest"), "BEST " + std::to_string(best) + " m");
    EXPECT_EQ(l.active("ResultNewBest"), c.new_best);
    EXPECT_EQ(l.text("ResultStars"), std::to_string(r.stars) + " / 3 STARS");
    EXPECT_TRUE(l.active("ResultNext"));
    EXPECT_TRUE(l.errors.empty());
  }
}

TEST(ResultScreen, GameOverShowsNoResult) {
  ResultRun l("Level1", -1);
  ASSERT_TRUE(l.play(false).game_over);
  l.world.run_steps(60);
  EXPECT_TRUE(l.active("EndFon"));
  EXPECT_EQ(l.text("ResultDistance"), "");
  EXPECT_FALSE(l.active("ResultNewBest"));
  EXPECT_FALSE(l.active("ResultNext"));
}

TEST(ResultScreen, LastLevelHasNoNextButton) {
  ResultRun l(game_levels().order().back(), -1);
  app::AutoplayResult r = l.play(true);
  ASSERT_TRUE(r.finished);
  l.world.run_steps(60);
  EXPECT_EQ(l.text("ResultStars"), std::to_string(r.stars) + " / 3 STARS");
  EXPECT_TRUE(l.active("ResultNewBest"));
  EXPECT_FALSE(l.active("ResultNext"));
}

// Each level's button leads to the one after it in the menu's order, across every page break.
TEST(ResultScreen, NextButtonLoadsTheNextLevel) {
  const auto& groups = game_levels().groups;
  std::vector<std::pair<std::string, std::string>> steps = {
      {groups.front().levels.at(0), groups.front().levels.at(1)}};
  for (std::size_t k = 1; k < groups.size(); ++k)
    steps.emplace_back(groups[k - 1].levels.back(), groups[k].levels.front());
  for (const auto& [from, to] : steps) {
    SCOPED_TRACE(from);
    ResultRun l(from, -1);
    ASSERT_TRUE(l.play(true).finished);
    ASSERT_TRUE(l.active("ResultNext"));
    press_ui(l.world, l.obj("ResultNext"));
    for (int i = 0; i < 300 && l.world.scene_name() != to; ++i) {
      l.world.run_steps(1);
      close_full_screen_ad(l.world);
    }
    EXPECT_EQ(l.world.scene_name(), to);
    EXPECT_TRUE(l.errors.empty());
  }
}

}  // namespace
}  // namespace tf::test
