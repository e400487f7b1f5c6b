// Every level of the list of levels (the groups of content/index.json) on the real content:
// its keys and progress index follow the level select's numbering, the perfect player finishes
// it with three stars inside the length a level should have, a run without throws ends early
// (on the tutorial it reaches the finish), and each group's look is its own. Balance.* checks
// the two ends of the difficulty range with the human-like player.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "app/Autoplay.h"
#include "app/Balance.h"
#include "engine/audio/SoundSource.h"
#include "engine/content/Content.h"
#include "engine/core/Camera.h"
#include "engine/platform/PrefStore.h"
#include "game/actions/CrashBox.h"
#include "game/run/Finish.h"
#include "game/run/Stars.h"
#include "game/run/SystemKilling.h"
#include "support/TestWorld.h"

namespace tf::test {
namespace {

struct LevelCase {
  std::string scene;
  int index;  // in the level select
  int group;  // carousel page
};

// Every level of the list but the tutorial, which has tests of its own.
std::vector<LevelCase> listed_levels() {
  std::vector<LevelCase> out;
  const app::LevelList& list = game_levels();
  const std::vector<std::string> order = list.order();
  for (std::size_t i = 0; i < order.size(); ++i)
    if (order[i] != list.tutorial)
      out.push_back({order[i], static_cast<int>(i), list.group_of(order[i])});
  return out;
}

// Gravity is normal but where a level's recipe turns it.
const std::map<std::string, const char*> kGravity = {{"Level4", "none"}, {"Level6", "reversed"}};

TEST(LevelList, HasGroupsWithLevelsAndTheTutorialFirst) {
  const app::LevelList& list = game_levels();
  ASSERT_GE(list.groups.size(), 2u);
  for (const app::LevelGroup& g : list.groups) {
    EXPECT_FALSE(g.levels.empty()) << g.title;
    EXPECT_NE(std::find(g.levels.begin(), g.levels.end(), g.medal), g.levels.end()) << g.title;
  }
  ASSERT_FALSE(list.tutorial.empty());
  EXPECT_EQ(list.order().front(), list.tutorial);
}

class Levels : public ::testing::TestWithParam<LevelCase> {};

TEST_P(Levels, KeysProgressAndGravityFollowTheLevelSelect) {
  const LevelCase& c = GetParam();
  TestWorld tw(game_content());
  tw.load(c.scene);
  Object& cam = tw.obj("Main Camera");
  auto& sk = *cam.get<SystemKilling>();
  auto& fin = *tw.obj("Finish").get<Finish>();
  const std::string& name = c.scene;
  EXPECT_EQ(sk.AssembleName, name + "Distance");
  EXPECT_EQ(fin.AssembleName, name + "Distance");
  EXPECT_EQ(cam.get<Stars>()->ReitStars, name + "Stars");
  EXPECT_EQ(fin.NewAssembleL, c.index + 1);
  EXPECT_EQ(sk.MaxDistance, tw.obj("Finish").position().z);
  const Vec3 g = tw.world.gravity();
  const auto turned = kGravity.find(c.scene);
  const std::string gravity = turned == kGravity.end() ? "normal" : turned->second;
  const float want = gravity == "normal" ? -9.81f : gravity == "reversed" ? 9.81f : 0.0f;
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
  // From the start to the end of the glide: a level lasts about 40 to about 90 seconds.
  EXPECT_GE(r.time, 40);
  EXPECT_LE(r.time, 95);
  EXPECT_EQ(tw.world.prefs().get_int("AssembleL"), c.index + 1);
  EXPECT_EQ(tw.world.prefs().get_int(c.scene + "Stars"), 3);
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

INSTANTIATE_TEST_SUITE_P(AllLevels, Levels, ::testing::ValuesIn(listed_levels()),
                         [](const auto& p) { return p.param.scene; });

// The tutorial teaches and does not punish: a run without a single throw reaches its finish.
TEST(TutorialLevel, RunWithoutThrowsReachesTheFinish) {
  TestWorld tw(game_content());
  tw.load(game_levels().tutorial);
  app::AutoplayOptions opts;
  opts.shoot = false;
  app::AutoplayResult r = app::autoplay_world(tw.world, opts, nullptr);
  EXPECT_TRUE(r.finished);
  EXPECT_FALSE(r.game_over);
}

// The look of a level group: every level of a group plays the same music under the same scene
// lighting (the same fog), and no two groups share either.
TEST(LevelGroups, EachGroupHasItsOwnMusicAndLighting) {
  struct Look {
    std::string music;
    Color fog;
  };
  auto look = [](const std::string& scene) {
    TestWorld tw(game_content());
    tw.load(scene);
    Look l;
    l.music = tw.obj("Music").get<SoundSource>()->clip.path;
    l.fog = tw.world.scene_settings().fog_color;
    return l;
  };
  std::vector<Look> firsts;
  for (const app::LevelGroup& g : game_levels().groups) {
    const Look first = look(g.levels.front());
    for (const std::string& s : g.levels) {
      const Look l = look(s);
      EXPECT_EQ(l.music, first.music) << s;
      EXPECT_TRUE(l.fog == first.fog) << s;
    }
    for (std::size_t k = 0; k < firsts.size(); ++k) {
      EXPECT_NE(first.music, firsts[k].music) << g.title << " and group " << k;
      EXPECT_FALSE(first.fog == firsts[k].fog) << g.title << " and group " << k;
    }
    firsts.push_back(first);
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
                                                     {"--slack", "x"},
                                                     {"--slack", "10,4"},
                                                     {"--slack", "10,2,1"},
                                                     {"--slack", ",1"},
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
  ASSERT_EQ(app::parse_balance_options({"--slack", "20,1"}, o), "");
  EXPECT_EQ(o.bounds.rate_slack, 20);
  EXPECT_EQ(o.bounds.stars_slack, 1);
  EXPECT_EQ(o.bounds.max_rise, 10);
}

// The ends of the difficulty range, on 20 seeds each: an average player finishes the first
// level nearly always and the last one seldom; a skilled player finishes the last one.
double finish_rate(const std::string& level, double skill) {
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

std::string first_level() { return listed_levels().front().scene; }
std::string last_level() { return game_levels().order().back(); }

TEST(Balance, AveragePlayerFinishesTheFirstLevel) {
  EXPECT_GE(finish_rate(first_level(), 0.5), 80);
}
TEST(Balance, AveragePlayerSeldomFinishesTheLastLevel) {
  EXPECT_LE(finish_rate(last_level(), 0.5), 40);
}
TEST(Balance, SkilledPlayerFinishesTheLastLevel) { EXPECT_GE(finish_rate(last_level(), 0.8), 90); }

}  // namespace
}  // namespace tf::test
