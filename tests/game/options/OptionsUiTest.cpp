// The menu's options as the level generator builds them (tests/content/game_scenes, on the
// game's content): the gear slides the bars in and out, and each button on them writes its key.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "engine/anim/Animation.h"
#include "engine/audio/SoundSource.h"
#include "game/options/OptionsTestSupport.h"
#include "game/options/Settings.h"

namespace tf::test {
namespace {

// Loads the generated scene as text from the test content directory, while the world itself runs
// on the game's own content. Every instance starts with the bars in and its own world, so a test
// has to open the bars before it taps a button on them.
struct OptionsMenu {
  OptionsMenu() : w(game_content()) {
    std::ifstream in(std::string(TF_TEST_CONTENT_DIR) + "/game_scenes/options_ui.json");
    std::stringstream text;
    text << in.rdbuf();
    w.load_text(text.str(), "game_scenes/options_ui.json");
  }
  // Centre of a UI element in screen pixels.
  Vec2 centre(const char* name) {
    Input& in = w.world.input();
    auto r = w.obj(name).get<RectTransform>()->screen_rect(in.screen_width(), in.screen_height());
    return {r.x + r.w / 2, r.y + r.h / 2};
  }
  // Judges by the centre alone, with strict bounds: a button cut by the screen edge still counts
  // while its centre is inside.
  bool on_screen(const char* name) {
    Vec2 c = centre(name);
    Input& in = w.world.input();
    return c.x > 0 && c.x < in.screen_width() && c.y > 0 && c.y < in.screen_height();
  }
  // Needs the bars closed, since the same tap on an open panel would close it. Thirty frames at
  // 1/60 are half a second, enough for the slide and for the gear's lock to end.
  void open_bars() {
    tap(w, "SettingsButton");
    w.world.run_frames(30, 1.0 / 60);
  }
  TestWorld w;
};

TEST(OptionsUi, TheGearSlidesBothBarsInAndOutFromOppositeSides) {
  OptionsMenu m;
  m.w.world.frame(1.0 / 60);
  const char* buttons[] = {"GraphicsButton", "SoundSwitch", "MusicSwitch", "EffectsSwitch"};
  for (const char* b : buttons) EXPECT_FALSE(m.on_screen(b)) << b;
  // Resting positions taken before the first press; the closing half compares against them to show
  // that the bars return to where they began.
  const float left = m.centre("GraphicsButton").x, right = m.centre("MusicSwitch").x;
  EXPECT_LT(left, 0);
  EXPECT_GT(right, m.w.world.input().screen_width());

  m.open_bars();
  for (const char* b : buttons) EXPECT_TRUE(m.on_screen(b)) << b;
  // -1 is open and idle, 1 closed and idle. During a slide the value is 2 or -2 and the gear drops
  // presses, so this also shows that the lock has ended.
  EXPECT_EQ(field_of<int32_t>(*m.w.obj("SettingsButton").get<Settings>(), "NonTapTap"), -1);

  tap(m.w, "SettingsButton");
  m.w.world.run_frames(30, 1.0 / 60);
  EXPECT_NEAR(m.centre("GraphicsButton").x, left, 0.5f);
  EXPECT_NEAR(m.centre("MusicSwitch").x, right, 0.5f);
  EXPECT_EQ(field_of<int32_t>(*m.w.obj("SettingsButton").get<Settings>(), "NonTapTap"), 1);
  EXPECT_TRUE(m.w.errors.empty()) << m.w.errors.front();
}

TEST(OptionsUi, EachButtonWritesItsKeyAndTheTotalListsEveryLevel) {
  OptionsMenu m;
  Prefs& prefs = m.w.world.prefs();
  const std::vector<std::string> levels = game_levels().order();
  // With fewer than three levels, levels[1] and the last would share a key and one distance would
  // overwrite the other.
  ASSERT_GE(levels.size(), 3u);
  prefs.set_int(levels.front() + "Distance", 11);
  prefs.set_int(levels[1] + "Distance", 100);
  prefs.set_int(levels.back() + "Distance", 1000);
  prefs.set_int("Level" + std::to_string(levels.size() + 1) + "Distance", 5000);  // no such level
  // The distances must be stored before this first frame, because the total is summed once. 11 +
  // 100 + 1000 gives 1111; counting the extra key would give 6111.
  m.w.world.frame(1.0 / 60);
  EXPECT_EQ(m.w.obj("DistanceValue").get<Text>()->text, "1111");
  EXPECT_EQ(prefs.get_int("AllDistance"), 1111);
  EXPECT_EQ(prefs.get_int("GraphicsSave"), 2);
  EXPECT_EQ(prefs.get_int("SoundActive"), 1);

  m.open_bars();
  tap(m.w, "GraphicsButton");
  // The fade takes about ten frames out and ten in, so 25 cover both and the alpha is full again
  // below.
  m.w.world.run_frames(25, 1.0 / 60);
  EXPECT_EQ(prefs.get_int("GraphicsSave"), 3);
  EXPECT_EQ(m.w.world.quality_level(), 3);
  EXPECT_EQ(sprite(m.w, "GraphicsButton"), "sprites/graphics_3.png");
  EXPECT_FLOAT_EQ(image(m.w, "GraphicsButton").color.a, 1.0f);

  tap(m.w, "SoundSwitch");
  EXPECT_EQ(prefs.get_int("SoundActive"), 0);
  EXPECT_TRUE(m.w.world.audio_paused());
  EXPECT_EQ(sprite(m.w, "SoundSwitch"), "sprites/sound_off.png");

  tap(m.w, "MusicSwitch");
  // Here 1 means off, the reverse of SoundActive; the -1 default tells a missing key from a stored
  // 0.
  EXPECT_EQ(prefs.get_int("MusicVoulme", -1), 1);
  EXPECT_TRUE(m.w.obj("Music").get<SoundSource>()->mute);
  EXPECT_EQ(sprite(m.w, "MusicSwitch"), "sprites/music_off.png");

  tap(m.w, "EffectsSwitch");
  EXPECT_EQ(prefs.get_int("SFXVoulme", -1), 1);
  EXPECT_EQ(sprite(m.w, "EffectsSwitch"), "sprites/effects_off.png");
  // The second press is needed for the colour: the button turns green when effects are switched
  // back on, not when they go off.
  tap(m.w, "EffectsSwitch");
  EXPECT_EQ(prefs.get_int("SFXVoulme", -1), 0);
  EXPECT_EQ(image(m.w, "EffectsSwitch").color, (Color{0, 1, 0, 1}));
  EXPECT_TRUE(m.w.errors.empty()) << m.w.errors.front();
}

}  // namespace
}  // namespace tf::test
