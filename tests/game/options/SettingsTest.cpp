// Settings through the frame loop on the fixture menu: the graphics button's cycle and face
// fade, what is applied and stored at creation, and the settings button's bar clips and lock.
#include <gtest/gtest.h>

#include "engine/anim/Animation.h"
#include "game/options/OptionsTestSupport.h"
#include "game/options/Settings.h"

namespace tf::test {
namespace {

constexpr const char* kG[] = {"", "sprites/options/g1.png", "sprites/options/g2.png",
                              "sprites/options/g3.png"};

struct Menu {
  explicit Menu(const int* stored = nullptr, int engine_level = 2) {
    if (stored) w.world.prefs().set_int("GraphicsSave", *stored);
    w.world.set_quality_level(engine_level);
    w.load("options_menu");
  }
  Settings& graphics() { return *w.obj("GraphicsButton").get<Settings>(); }
  int mini_bat() { return field_of<int32_t>(graphics(), "MiniBat"); }
  int level() { return field_of<int32_t>(graphics(), "GraphicsSave"); }
  float face() { return image(w, "Face").color.a; }
  TestWorld w;
};

TEST(SettingsGraphics, EachPressStepsOneLevelWithTheFaceFadedOutAndIn) {
  struct Case {
    int from, to, fade_out, fade_in;
  };
  for (const Case& c : {Case{1, 2, 1, 11}, Case{2, 3, 2, 22}, Case{3, 1, 3, 33}}) {
    SCOPED_TRACE(c.from);
    Menu m(&c.from);
    // Created with a stored level: applied at once, sprite included, before any frame.
    EXPECT_EQ(m.w.world.quality_level(), c.from);
    EXPECT_EQ(sprite(m.w, "GraphicsButton"), kG[c.from]);

    tap(m.w, "GraphicsButton");
    EXPECT_EQ(m.mini_bat(), c.fade_out);
    // The press frame already takes the first fade-out step.
    EXPECT_NEAR(m.face(), 0.9f, 1e-5f);
    // The fades count frames, also while the game is frozen.
    m.w.world.set_time_scale(0);
    int frames = 0;
    while (m.level() == c.from) {
      ASSERT_LT(++frames, 30);
      float before = m.face();
      m.w.world.frame(0.02);
      if (m.level() != c.from) break;
      // Nothing changes during the fade but the face's alpha.
      EXPECT_NEAR(m.face(), before - 0.1f, 1e-5f);
      EXPECT_EQ(m.w.world.quality_level(), c.from);
      EXPECT_EQ(sprite(m.w, "GraphicsButton"), kG[c.from]);
      EXPECT_EQ(m.w.world.prefs().get_int("GraphicsSave"), c.from);
    }
    // The frame that finds the face faded out switches level, sprite and store together and
    // already takes the first fade-in step: ten frames of 0.1 from full alpha.
    EXPECT_EQ(frames, 10);
    EXPECT_EQ(m.mini_bat(), c.fade_in);
    EXPECT_EQ(m.w.world.quality_level(), c.to);
    EXPECT_EQ(sprite(m.w, "GraphicsButton"), kG[c.to]);
    EXPECT_EQ(m.w.world.prefs().get_int("GraphicsSave"), c.to);
    EXPECT_GT(m.face(), 0.05f);
    int back = 0;
    while (m.mini_bat() != 0) {
      ASSERT_LT(++back, 30);
      m.w.world.frame(0.02);
    }
    EXPECT_GE(m.face(), 1.0f - 1e-5f);
    EXPECT_NEAR(back, 10, 1);
    EXPECT_TRUE(m.w.errors.empty()) << m.w.errors.front();
  }
}

TEST(SettingsGraphics, PressesDuringAChangeAreDroppedNotQueued) {
  int one = 1;
  Menu m(&one);
  tap(m.w, "GraphicsButton");
  m.w.world.run_frames(5, 0.02);
  tap(m.w, "GraphicsButton");  // fading out
  EXPECT_EQ(m.mini_bat(), 1);
  m.w.world.run_frames(6, 0.02);
  ASSERT_EQ(m.mini_bat(), 11);
  tap(m.w, "GraphicsButton");  // fading in
  EXPECT_EQ(m.mini_bat(), 11);
  m.w.world.run_frames(30, 0.02);
  EXPECT_EQ(m.mini_bat(), 0);
  EXPECT_EQ(m.level(), 2);
  EXPECT_EQ(m.w.world.prefs().get_int("GraphicsSave"), 2);
  // Idle again: the next press is taken.
  tap(m.w, "GraphicsButton");
  EXPECT_EQ(m.mini_bat(), 2);
}

TEST(SettingsGraphics, StoredLevelOutsideOneToThreeIsNeverAppliedNorStepped) {
  for (int stored : {0, 4, -1, 33}) {
    SCOPED_TRACE(stored);
    Menu m(&stored, 3);
    EXPECT_EQ(m.w.world.quality_level(), 3);
    EXPECT_EQ(sprite(m.w, "GraphicsButton"), kG[2]);  // the designer's sprite
    tap(m.w, "GraphicsButton");
    m.w.world.run_frames(25, 0.02);
    EXPECT_EQ(m.mini_bat(), 0);
    EXPECT_EQ(m.w.world.quality_level(), 3);
    EXPECT_EQ(m.w.world.prefs().get_int("GraphicsSave"), stored);
    EXPECT_FLOAT_EQ(m.face(), 1.0f);
  }
}

TEST(SettingsGraphics, FirstLaunchStoresTwoAndAppliesNothingUntilTheFirstChange) {
  Menu m(nullptr, 3);
  EXPECT_EQ(m.w.world.prefs().get_int("GraphicsSave", -5), 2);
  EXPECT_EQ(m.w.world.quality_level(), 3);
  m.w.world.run_frames(3, 0.02);
  EXPECT_EQ(m.w.world.quality_level(), 3);
  tap(m.w, "GraphicsButton");
  EXPECT_EQ(m.mini_bat(), 2);
  m.w.world.run_frames(40, 0.02);
  EXPECT_EQ(m.w.world.quality_level(), 3);  // 2 -> 3
  EXPECT_EQ(m.w.world.prefs().get_int("GraphicsSave"), 3);
}

TEST(SettingsBars, OpenAndCloseSwapTheBarClipsAndLockForBarClipZeroInGameTime) {
  Menu m;
  Settings& gear = *m.w.obj("Gear").get<Settings>();
  auto phase = [&] { return field_of<int32_t>(gear, "NonTapTap"); };
  auto playing = [&](const char* name) { return m.w.obj(name).get<Animation>()->current(); };
  ASSERT_EQ(phase(), 1);

  tap(m.w, "Gear");
  EXPECT_EQ(phase(), 2);
  EXPECT_EQ(playing("Gear"), "gear_open");
  EXPECT_EQ(playing("Bar0"), "bar_in");
  EXPECT_EQ(playing("Bar1"), "bar_out");
  // Frozen: the lock stands still, presses are dropped.
  m.w.world.set_time_scale(0);
  m.w.world.run_frames(100, 0.02);
  tap(m.w, "Gear");
  EXPECT_EQ(phase(), 2);
  m.w.world.set_time_scale(1);
  // The lock is the length of bar clip 0 (0.4 s), on opening and on closing alike.
  m.w.world.run_steps(19);
  EXPECT_EQ(phase(), 2);
  m.w.world.run_steps(2);
  EXPECT_EQ(phase(), -1);

  tap(m.w, "Gear");
  EXPECT_EQ(phase(), -2);
  EXPECT_EQ(playing("Gear"), "gear_close");
  EXPECT_EQ(playing("Bar0"), "bar_out");
  EXPECT_EQ(playing("Bar1"), "bar_in");
  m.w.world.run_steps(10);
  tap(m.w, "Gear");
  EXPECT_EQ(phase(), -2);
  EXPECT_EQ(playing("Gear"), "gear_close");
  m.w.world.run_steps(11);
  EXPECT_EQ(phase(), 1);
  tap(m.w, "Gear");
  EXPECT_EQ(phase(), 2);
  EXPECT_TRUE(m.w.errors.empty()) << m.w.errors.front();
}

}  // namespace
}  // namespace tf::test
