// The finish line (Finish), the star rating (Stars) and the best-distance marker (RecordUse),
// through the frame loop on the fixture level: finish trigger at z 90 (before the reset by 500
// at z 50, so the finish always runs shifted), glide end at 100, NewAssembleL 2, keys
// "Run1Best" and "Run1Stars".
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/platform/PrefStore.h"
#include "game/common/Convert.h"
#include "game/run/RunTestSupport.h"

namespace tf::test {
namespace {

constexpr const char* kLevel = "scenes/run/level.json";

int32_t process(RunScene& s) { return field_of<int32_t>(s.finish(), "process"); }
int32_t medal_running(RunScene& s) { return field_of<int32_t>(s.stars(), "PuskProcess"); }
SoundSource& music(RunScene& s) { return component_of<SoundSource>(s.obj("Music"), "SoundSource"); }

// Steps until the finish reaches `phase`; returns the step count, or -1.
int steps_until_phase(RunScene& s, int32_t phase, int max_steps = 600) {
  for (int i = 1; i <= max_steps; ++i) {
    s.step();
    if (process(s) == phase) return i;
  }
  return -1;
}

TEST(FinishRun, WholeRunGlidesShowsTheTableAndAwardsTheStars) {
  RunScene s(kLevel);
  ASSERT_GT(steps_until_phase(s, 1), 0);
  // Entry: run controller and flight off, HUD elements hidden, progress raised, distance kept.
  const float entry = s.distance();
  EXPECT_FALSE(s.sk().enabled());
  EXPECT_FALSE(s.anim().enabled());
  for (const char* hidden : {"Pause", "Fon1", "Fon2"}) EXPECT_FALSE(s.obj(hidden).active_self());
  EXPECT_EQ(s.world.prefs().get_int("AssembleL"), 2);
  EXPECT_EQ(s.world.prefs().get_int("lastlevelUnlocked"), 2);
  EXPECT_EQ(s.world.prefs().get_int("Run1Best"), trunc_to_int32(entry));
  EXPECT_GT(entry, 88.0f);
  EXPECT_EQ(s.finish().ResetFloatAdd, 500.0f);  // the finish runs in shifted coordinates
  const float reserve = field_of<float>(s.sk(), "ReserveFloat");

  // Glide: slower every step, the music following the part of the glide still ahead (a
  // camera that came in short of the finish object starts above its volume).
  float last_z = s.cam().position().z, last_speed = 1e9f, last_volume = 1e9f;
  int glide_steps = 0;
  while (process(s) == 1 && glide_steps < 500) {
    float before = s.distance();
    s.step();
    ++glide_steps;
    float z = s.cam().position().z;
    EXPECT_GT(z, last_z);
    EXPECT_LT(z - last_z, last_speed);
    EXPECT_LT(music(s).volume, last_volume);
    EXPECT_NEAR(music(s).volume, (100 - before) / 10, 1e-4);
    last_speed = z - last_z;
    last_z = z;
    last_volume = music(s).volume;
  }
  ASSERT_EQ(process(s), 2);
  EXPECT_GT(glide_steps, 10);
  EXPECT_GT(s.distance(), 98.5f);
  EXPECT_LT(s.distance(), 100.0f);
  EXPECT_TRUE(s.obj("Salut").active_self());
  EXPECT_TRUE(s.obj("TableAll").active_self());
  EXPECT_FLOAT_EQ(s.image("Table").color.a, 0.05f);  // the table's first step is the glide's last
  EXPECT_FLOAT_EQ(s.image("Table").fill_amount(), 0.05f);
  EXPECT_GT(music(s).volume, 0.0f);

  // 19 more table steps; FinishCall in the step after the last one.
  s.step(19);
  EXPECT_EQ(process(s), 2);
  EXPECT_GE(s.image("Table").color.a, 1.0f);
  EXPECT_EQ(s.stars().Hits, 5);
  s.step();
  EXPECT_EQ(process(s), 3);
  EXPECT_EQ(s.stars().Hits, 3);
  EXPECT_EQ(s.world.prefs().get_int("Run1Stars"), 3);
  EXPECT_EQ(s.image("Medal").sprite.path, "sprites/run/stars3.png");
  EXPECT_EQ(medal_running(s), 1);
  EXPECT_EQ(s.image("Medal").fill_amount(), 0.0f);

  // The medal fills over 20 steps; its animation ends in the step after.
  s.step(20);
  EXPECT_EQ(s.image("Medal").fill_amount(), 1.0f);
  EXPECT_NEAR(s.image("Medal").color.a, 1.0f, 1e-5);
  EXPECT_EQ(medal_running(s), 1);
  s.step();
  EXPECT_EQ(medal_running(s), 0);

  // Afterwards nothing moves, drains or fades any more.
  float z = s.cam().position().z, volume = music(s).volume;
  s.step(50);
  EXPECT_EQ(s.cam().position().z, z);
  EXPECT_EQ(music(s).volume, volume);
  EXPECT_EQ(field_of<float>(s.sk(), "ReserveFloat"), reserve);
  EXPECT_EQ(process(s), 3);
  EXPECT_EQ(s.writes("AssembleL"), 1);
  EXPECT_EQ(s.writes("Run1Best"), 1);
  EXPECT_EQ(s.writes("Run1Stars"), 1);
  EXPECT_EQ(s.error_count(), 0);
}

TEST(FinishRun, ProgressIsRaisedOnlyWhenItGrowsAndTheDistanceIsAlwaysWritten) {
  struct Case {
    RunScene::Entries stored;
    int32_t progress;
    int progress_writes;  // of "AssembleL" and of "lastlevelUnlocked" each
  } cases[] = {
      {{}, 2, 1},
      {{{"AssembleL", 1}, {"Run1Best", 1000}}, 2, 1},
      {{{"AssembleL", 2}, {"Run1Best", 1000}}, 2, 0},
      {{{"AssembleL", 5}, {"Run1Best", 10}}, 5, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("stored progress " + std::to_string(c.stored.empty() ? -1 : c.stored[0].second));
    RunScene s(kLevel, c.stored);
    ASSERT_GT(steps_until_phase(s, 3), 0);
    EXPECT_EQ(s.world.prefs().get_int("AssembleL"), c.progress);
    EXPECT_EQ(s.writes("AssembleL"), c.progress_writes);
    EXPECT_EQ(s.writes("lastlevelUnlocked"), c.progress_writes);
    EXPECT_EQ(s.world.prefs().has_key("lastlevelUnlocked"), c.progress_writes > 0);
    int32_t best = s.world.prefs().get_int("Run1Best");
    EXPECT_GT(best, 88);
    EXPECT_LT(best, 95);  // replaces a higher stored best too
    EXPECT_EQ(s.writes("Run1Best"), 1);
  }
}

TEST(FinishRun, MusicFadesFromItsVolumeAndSilentMusicIsNeverTouched) {
  struct Case {
    float volume;     // when the camera comes in
    float low, high;  // expected range after the finish
  } cases[] = {
      {1.0f, 0.0f, 0.17f},  // the part of the glide ahead at the last glide step
      {0.5f, -0.5f, 0.0f},  // stops being touched once at 0 or below
      {0.0f, 0.0f, 0.0f},   // silent: stays exactly 0
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("music volume " + std::to_string(c.volume));
    RunScene s(kLevel);
    music(s).volume = c.volume;
    ASSERT_GT(steps_until_phase(s, 1), 0);
    EXPECT_FLOAT_EQ(field_of<float>(s.finish(), "DeltaVolume"), 1 - c.volume);
    float first_silent = 1;
    bool silent_seen = false;
    while (process(s) == 1) {
      s.step();
      if (!silent_seen && music(s).volume <= 0) {
        silent_seen = true;
        first_silent = music(s).volume;
      }
      if (silent_seen) {
        EXPECT_EQ(music(s).volume, first_silent);
      }
    }
    s.step(30);
    if (c.volume > 0) {
      EXPECT_GT(music(s).volume, c.low);
    } else {
      EXPECT_EQ(music(s).volume, 0.0f);
    }
    EXPECT_LE(music(s).volume, c.high);
  }
}

TEST(FinishRun, IgnoredWhileTheEndScreenShows) {
  RunScene s(kLevel);
  s.obj("EndFon").set_active(true);
  s.step(130);
  EXPECT_GT(s.distance(), 110.0f);
  EXPECT_EQ(process(s), 0);
  EXPECT_TRUE(s.sk().enabled());
  EXPECT_TRUE(s.anim().enabled());
  EXPECT_TRUE(s.obj("Pause").active_self());
  EXPECT_FALSE(s.world.prefs().has_key("AssembleL"));
  EXPECT_FALSE(s.world.prefs().has_key("Run1Best"));
}

TEST(FinishRun, AGlideOfNoLengthIsAContentErrorNotAFlightToInfinity) {
  RunScene s(kLevel);
  s.finish().ReserveDist = 90;  // the finish's own z
  ASSERT_GT(steps_until_phase(s, 1), 0);
  s.step(20);
  EXPECT_TRUE(std::isfinite(s.cam().position().z));
  EXPECT_LT(s.distance(), 90.0f);
  ASSERT_EQ(s.errors.size(), 1u);
  EXPECT_NE(s.errors[0].find("ReserveDist"), std::string::npos);
}

TEST(StarsRating, RatingFromHitsAndTheBestRatingKey) {
  struct Case {
    int32_t hits;    // at the start of the run
    int penalties;   // hazard penalties during the glide
    int32_t stored;  // best rating before the run, -1: none
    int32_t rating;
    int32_t best_after;  // -1: the key does not exist
    int writes;
  } cases[] = {
      {5, 0, -1, 3, 3, 1},    // no penalty: 3 stars
      {9, 0, -1, 3, 3, 1},    // 5 or more
      {4, 0, -1, 2, 2, 1},    // 3 or 4
      {3, 0, -1, 2, 2, 1},    //
      {2, 0, -1, 1, 1, 1},    // 1 or 2
      {1, 0, -1, 1, 1, 1},    //
      {0, 0, -1, 0, -1, 0},   // 0 or less: a first rating of 0 creates no key
      {-3, 0, -1, 0, -1, 0},  //
      {5, 1, -1, 2, 2, 1},    // a hazard met during the glide still counts
      {5, 0, 3, 3, 3, 0},     // equal to the best: nothing written
      {4, 0, 3, 2, 3, 0},     // lower: nothing written
      {5, 0, 2, 3, 3, 1},     // higher: written
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("hits " + std::to_string(c.hits) + " penalties " + std::to_string(c.penalties) +
                 " stored " + std::to_string(c.stored));
    RunScene::Entries stored;
    if (c.stored >= 0) stored.push_back({"Run1Stars", c.stored});
    RunScene s(kLevel, stored);
    s.stars().Hits = c.hits;
    ASSERT_GT(steps_until_phase(s, 1), 0);
    for (int i = 0; i < c.penalties; ++i) s.sk().BadlySet();  // on the disabled run controller
    ASSERT_GT(steps_until_phase(s, 3), 0);
    EXPECT_EQ(s.stars().Hits, c.rating);
    EXPECT_EQ(s.world.prefs().get_int("Run1Stars", -1), c.best_after);
    EXPECT_EQ(s.writes("Run1Stars"), c.writes);
    EXPECT_EQ(s.image("Medal").sprite.path,
              "sprites/run/stars" + std::to_string(c.rating) + ".png");
  }
}

TEST(RecordUseMarker, SitsAtTheBestDistanceUnlessTheLevelIsFinished) {
  struct Case {
    RunScene::Entries stored;
    bool shown;
    float z;
  } cases[] = {
      {{}, true, 0},  // fresh installation
      {{{"AssembleL", 1}, {"Run1Best", 42}}, true, 42},
      {{{"AssembleL", 2}, {"Run1Best", 42}}, false, 42},  // finished before: NewAssembleL is 2
      {{{"AssembleL", 3}}, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown ? "shown" : "hidden");
    RunScene s(kLevel, c.stored);
    Object& marker = s.obj("Best");
    EXPECT_FLOAT_EQ(marker.position().z, c.z);
    EXPECT_FLOAT_EQ(marker.position().x, -3.0f);
    EXPECT_EQ(marker.active_self(), c.shown);
    EXPECT_FALSE(s.obj("BestSprite").active_self());
    // The visible part shows 7 s of game time after the marker's start-up (in the first frame).
    s.step(350);
    EXPECT_FALSE(s.obj("BestSprite").active_self());
    s.step();
    EXPECT_EQ(s.obj("BestSprite").active_self(), c.shown);
    s.step(100);
    EXPECT_EQ(s.obj("BestSprite").active_self(), c.shown);
  }
}

TEST(RecordUseMarker, TheWaitStandsStillWhilePaused) {
  RunScene s(kLevel);
  s.step(100);
  s.world.set_time_scale(0);
  s.world.run_frames(1000, 0.02);
  EXPECT_FALSE(s.obj("BestSprite").active_self());
  s.world.set_time_scale(1);
  s.step(250);
  EXPECT_FALSE(s.obj("BestSprite").active_self());
  s.step();
  EXPECT_TRUE(s.obj("BestSprite").active_self());
}

}  // namespace
}  // namespace tf::test
