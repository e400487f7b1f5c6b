// Every level of the two groups on the real content: its keys and progress index follow the
// level select's numbering, the perfect player finishes it with three stars inside the length
// a level should have, a run without throws ends early, and the group's look is its own.
// Balance.* checks the two ends of the difficulty range with the human-like player.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/Autoplay.h"
#include "app/Balance.h"
#include "engine/audio/SoundSource.h"
#include "engine/core/Camera.h"
#include "engine/content/Content.h"
#include "engine/platform/PrefStore.h"
#include "game/actions/CrashBox.h"
#include "game/run/Finish.h"
#include "game/run/Stars.h"
#include "game/run/SystemKilling.h"
#include "support/TestWorld.h"

namespace tf::test {
namespace {

struct LevelCase {
  const char* scene;
  int index;            // in the level select
  int group;            // carousel page
  const char* gravity;  // "normal", "none", "reversed"
};

const LevelCase kLevels[] = {
    {"Level1", 1, 1, "normal"}, {"Level2", 2, 1, "normal"}, {"Level3", 3, 1, "normal"},
    {"Level4", 4, 1, "none"},   {"Level5", 5, 2, "normal"}, {"Level6", 6, 2, "reversed"},
    {"Level7", 7, 2, "normal"}, {"Level8", 8, 2, "normal"},
};

class Levels : public ::testing::TestWithParam<LevelCase> {};

TEST_P(Levels, KeysProgressAndGravityFollowTheLevelSelect) {
  const LevelCase& c = GetParam();
  TestWorld tw(game_content());
  tw.load(c.scene);
  Object& cam = tw.obj("Main Camera");
  auto& sk = *cam.get<SystemKilling>();
  auto& fin = *tw.obj("Finish").get<Finish>();
  const std::string name = c.scene;
  EXPECT_EQ(sk.AssembleName, name + "Distance");
  EXPECT_EQ(fin.AssembleName, name + "Distance");
  EXPECT_EQ(cam.get<Stars>()->ReitStars, name + "Stars");
  EXPECT_EQ(fin.NewAssembleL, c.index + 1);
  EXPECT_EQ(sk.MaxDistance, tw.obj("Finish").position().z);
  const Vec3 g = tw.world.gravity();
  const float want = std::string(c.gravity) == "normal"     ? -9.81f
                     : std::string(c.gravity) == "reversed" ? 9.81f
                                                            : 0.0f;
  EXPECT_FLOAT_EQ(g.y, want);
  EXPECT_TRUE(tw.errors.empty()) << tw.errors.front();
}

TEST_P(Levels, PerfectPlayerFinishesWithThreeStarsInAGoodLength) {
  const LevelCase& c = GetParam();
  TestWorld tw(game_content());
  tw.load(c.scene);
  app::AutoplayOptions opts;
  app::AutoplayResult r = app::autoplay_world(tw.world, opts, nullptr);
  EXPECT_TRUE(r.finished);
  EXPECT_EQ(r.stars, 3);
  // From the start to the end of the glide: a level lasts 45 to 90 seconds.
  EXPECT_GE(r.time, 45);
  EXPECT_LE(r.time, 90);
  EXPECT_EQ(tw.world.prefs().get_int("AssembleL"), c.index + 1);
  EXPECT_EQ(tw.world.prefs().get_int(std::string(c.scene) + "Stars"), 3);
  EXPECT_EQ(tw.world.events().count("error"), 0);
}

TEST_P(Levels, RunWithoutThrowsEndsBeforeHalfTheLevel) {
  const LevelCase& c = GetParam();
  TestWorld tw(game_content());
  tw.load(c.scene);
  const float length = tw.obj("Main Camera").get<SystemKilling>()->MaxDistance;
  app::AutoplayOptions opts;
  opts.shoot = false;
  app::AutoplayResult r = app::autoplay_world(tw.world, opts, nullptr);
  EXPECT_TRUE(r.game_over);
  EXPECT_LT(r.distance, length / 2);
}

INSTANTIATE_TEST_SUITE_P(AllLevels, Levels, ::testing::ValuesIn(kLevels),
                         [](const auto& p) { return std::string(p.param.scene); });

// The look of a level group: every level of a group plays the same music under the same scene
// lighting, and the two groups differ in both.
TEST(LevelGroups, EachGroupHasItsOwnMusicAndLighting) {
  struct Look {
    std::string music;
    Color fog;
  };
  auto look = [](const char* scene) {
    TestWorld tw(game_content());
    tw.load(scene);
    Look l;
    l.music = tw.obj("Music").get<SoundSource>()->clip.path;
    l.fog = tw.world.scene_settings().fog_color;
    return l;
  };
  std::vector<Look> looks;
  for (const LevelCase& c : kLevels) looks.push_back(look(c.scene));
  for (std::size_t i = 1; i < looks.size(); ++i) {
    const bool same_group = kLevels[i].group == kLevels[0].group;
    EXPECT_EQ(looks[i].music == looks[0].music, same_group) << kLevels[i].scene;
    EXPECT_EQ(looks[i].fog == looks[0].fog, same_group) << kLevels[i].scene;
  }
}

// A crate that pays for a press: pressing it breaks it and tops the reserve up by the level's
// top-up; a crate that breaks on a hazard's contact pays nothing when pressed.
TEST(RewardCrate, PressBreaksItAndTopsTheReserveUp) {
  TestWorld tw(game_content());
  tw.load("Level2");
  SystemKilling& sk = *tw.obj("Main Camera").get<SystemKilling>();
  Object& crate = tw.obj("PressBox1");
  tw.obj("03 Store").set_active(true);  // its room, as its door would enable it
  tw.world.run_steps(2);
  float& reserve = field_of<float>(sk, "ReserveFloat");
  reserve = 50;
  crate.get<CrashBox>()->on_press();
  tw.world.run_steps(2);  // the reward starts with the burst it lies under
  EXPECT_FALSE(crate.get<MeshRenderer>()->enabled()) << "the crate broke";
  EXPECT_NEAR(reserve, 60, 0.5f);  // 10 added, a little drained by the flight
  const float after = reserve;
  crate.get<CrashBox>()->on_press();  // broken: nothing more
  tw.world.run_steps(2);
  EXPECT_LT(reserve, after);
  EXPECT_EQ(tw.world.events().count("error"), 0);
}

// The human-like player draws from the world's random source: a seed replays its run, other
// seeds play other runs.
TEST(HumanPlayer, SeedReplaysItsRunAndOtherSeedsPlayOthers) {
  auto run = [](uint64_t seed) {
    TestWorld tw(game_content());
    tw.world.random().reseed(seed);
    tw.load("Level3");
    app::AutoplayOptions opts;
    opts.skill = 0.5;
    opts.max_time = 20;
    app::AutoplayResult r = app::autoplay_world(tw.world, opts, nullptr);
    return std::to_string(r.presses) + " " + std::to_string(r.distance) + " " +
           std::to_string(r.star_hits) + " " + std::to_string(tw.world.random().next_u32());
  };
  EXPECT_EQ(run(4), run(4));
  std::vector<std::string> others;
  for (uint64_t s = 1; s <= 4; ++s) others.push_back(run(s));
  std::sort(others.begin(), others.end());
  EXPECT_EQ(std::unique(others.begin(), others.end()), others.end());
}

TEST(HumanPlayer, SkillOutsideZeroToOneIsRefused) {
  for (const char* bad : {"1.5", "-0.1", "x", "0.5x", ""}) {
    app::AutoplayOptions o;
    EXPECT_NE(app::parse_autoplay_options({"Level1", "--skill", bad}, o), "") << bad;
  }
  app::AutoplayOptions o;
  EXPECT_EQ(app::parse_autoplay_options({"Level1", "--skill", "0.25"}, o), "");
  EXPECT_EQ(o.skill, 0.25);
}

TEST(BalanceOptions, BadCountsAndPlayersAreRefused) {
  const std::vector<std::vector<std::string>> bad = {{"--seeds", "0"},
                                                     {"--seeds", "2.5"},
                                                     {"--jobs", "x"},
                                                     {"--players", "perfect,1.5"},
                                                     {"--players", "0.5,,expert"},
                                                     {"--levels"},
                                                     {"--frobnicate"}};
  for (const auto& args : bad) {
    app::BalanceOptions o;
    EXPECT_NE(app::parse_balance_options(args, o), "") << args[0];
  }
  app::BalanceOptions o;
  ASSERT_EQ(
      app::parse_balance_options({"--players", "none,0.3,perfect", "--levels", "Level2,Level7"}, o),
      "");
  EXPECT_EQ(o.players, (std::vector<double>{app::kNoThrows, 0.3, app::kPerfectPlayer}));
  EXPECT_EQ(o.levels, (std::vector<std::string>{"Level2", "Level7"}));
}

// The ends of the difficulty range, on 20 seeds each: an average player finishes the first
// level nearly always and the last one seldom; a skilled player finishes the last one.
double finish_rate(const char* level, double skill) {
  app::BalanceOptions opts;
  opts.content_dir = game_content().root();
  opts.levels = {level};
  opts.players = {skill};
  opts.seeds = 20;
  opts.jobs = 1;
  std::vector<app::BalanceRow> rows;
  EXPECT_EQ(app::run_balance(opts, rows), "");
  return rows.empty() ? -1 : rows[0].finish_rate;
}

TEST(Balance, AveragePlayerFinishesTheFirstLevel) { EXPECT_GE(finish_rate("Level1", 0.5), 80); }
TEST(Balance, AveragePlayerSeldomFinishesTheLastLevel) {
  EXPECT_LE(finish_rate("Level8", 0.5), 40);
}
TEST(Balance, SkilledPlayerFinishesTheLastLevel) { EXPECT_GE(finish_rate("Level8", 0.8), 90); }

}  // namespace
}  // namespace tf::test
