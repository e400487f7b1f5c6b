// The options on the real menu and levels (content/): quality and sound chosen on the menu hold
// in a level entered through its button and back on the menu, under one music keeper that every
// scene's music references reach.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>

#include "engine/audio/SoundSource.h"
#include "engine/platform/PrefStore.h"
#include "game/options/DontDestroyOnLoad.h"
#include "game/options/OptionsTestSupport.h"
#include "game/screens/PauseGame.h"

namespace tf::test {
namespace {

// Runs frames until the scene is `name` (at most `limit` frames of 1/60 s).
bool run_until_scene(TestWorld& w, const std::string& name, int limit = 600) {
  for (int i = 0; i < limit && w.world.scene_name() != name; ++i) w.world.frame(1.0 / 60);
  return w.world.scene_name() == name;
}

TEST(MenuOptionsFlow, ChoicesAndTheMusicHoldFromMenuToLevelAndBack) {
  TestWorld w(game_content());
  w.world.prefs().set_int("AssembleL", 1);  // the tutorial done: Level1 is open
  w.load("Menu");
  w.world.run_frames(90, 1.0 / 60);  // the opening fade
  SoundSource* music = &*DontDestroyOnLoad::ds(w.world)->object().get<SoundSource>();
  ASSERT_TRUE(music->playing());

  tap(w, "SettingsButton");
  w.world.run_frames(30, 1.0 / 60);
  tap(w, "GraphicsButton");  // 2 -> 3
  w.world.run_frames(25, 1.0 / 60);
  tap(w, "SoundSwitch");
  ASSERT_EQ(w.world.quality_level(), 3);
  ASSERT_TRUE(w.world.audio_paused());
  tap(w, "SettingsButton");  // the open options hold every press outside their icons
  w.world.run_frames(30, 1.0 / 60);

  tap(w, "Level1");
  ASSERT_TRUE(run_until_scene(w, "Level1"));
  w.world.run_frames(30, 1.0 / 60);
  EXPECT_EQ(DontDestroyOnLoad::ds(w.world)->object().get<SoundSource>(), music);
  EXPECT_EQ(w.world.find_components<DontDestroyOnLoad>().size(), 1u);
  for (PauseGame* pg : w.world.find_components<PauseGame>()) EXPECT_EQ(pg->Music.get(), music);
  EXPECT_EQ(w.world.quality_level(), 3);
  EXPECT_TRUE(w.world.audio_paused());

  tap(w, "PauseButton");
  for (int i = 0; i < 30 && w.world.time_scale() > 0; ++i) w.world.run_steps(1);
  tap(w, "Menu");
  ASSERT_TRUE(run_until_scene(w, "Menu"));
  w.world.run_frames(90, 1.0 / 60);
  EXPECT_EQ(w.world.find_components<DontDestroyOnLoad>().size(), 1u);
  EXPECT_EQ(DontDestroyOnLoad::ds(w.world)->object().get<SoundSource>(), music);
  EXPECT_GT(music->pitch, 0.0f) << "the pause's silence does not follow the music to the menu";
  EXPECT_GT(music->volume, 0.5f) << "the menu's opening fade brought it back up";
  EXPECT_EQ(w.world.quality_level(), 3);
  EXPECT_TRUE(w.world.audio_paused());
  EXPECT_EQ(sprite(w, "GraphicsButton"), "sprites/graphics_3.png");
  EXPECT_EQ(sprite(w, "SoundSwitch"), "sprites/sound_off.png");
  // The music played the menu's piece, the works' piece in Level1, and the menu's again.
  EXPECT_EQ(w.world.events().count("sound", "music_menu.wav"), 2);
  EXPECT_EQ(w.world.events().count("sound", "music_loop.wav"), 1);
  EXPECT_EQ(music->clip.path, "sounds/music_menu.wav");
  EXPECT_TRUE(w.errors.empty()) << w.errors.front();
}

// A launch of the game: a new world over the prefs file at `path`.
struct Launch {
  explicit Launch(const std::string& path) : w(game_content()) {
    w.world.set_prefs(std::make_unique<FilePrefs>(path));
  }
  SoundSource& music() { return *DontDestroyOnLoad::ds(w.world)->object().get<SoundSource>(); }
  TestWorld w;
};

TEST(MenuOptionsFlow, MusicAndEffectsSwitchedOffStayOffAndShowOffAfterARelaunch) {
  const std::filesystem::path path = std::filesystem::temp_directory_path() /
                                     ("tf_switches_" + std::to_string(::getpid()) + ".json");
  std::filesystem::remove(path);
  {
    Launch first(path.string());
    first.w.load("Menu");
    first.w.world.run_frames(90, 1.0 / 60);
    tap(first.w, "SettingsButton");
    first.w.world.run_frames(30, 1.0 / 60);
    tap(first.w, "MusicSwitch");
    tap(first.w, "EffectsSwitch");
    ASSERT_TRUE(first.music().mute);
  }
  {
    Launch second(path.string());
    second.w.load("Menu");
    second.w.world.run_frames(90, 1.0 / 60);
    EXPECT_EQ(sprite(second.w, "MusicSwitch"), "sprites/music_off.png");
    EXPECT_EQ(sprite(second.w, "EffectsSwitch"), "sprites/effects_off.png");
    EXPECT_TRUE(second.music().mute);
    // The first presses switch each back on, as their icons promise.
    tap(second.w, "SettingsButton");
    second.w.world.run_frames(30, 1.0 / 60);
    tap(second.w, "MusicSwitch");
    tap(second.w, "EffectsSwitch");
    EXPECT_EQ(second.w.world.prefs().get_int("MusicVoulme", -1), 0);
    EXPECT_EQ(second.w.world.prefs().get_int("SFXVoulme", -1), 0);
    EXPECT_FALSE(second.music().mute);
    tap(second.w, "MusicSwitch");  // off again for the next launch
    ASSERT_EQ(second.w.world.prefs().get_int("MusicVoulme", -1), 1);
    EXPECT_TRUE(second.w.errors.empty()) << second.w.errors.front();
  }
  {
    // A launch straight into a level, which has no music switch: its keeper keeps it off;
    // switched on in the store meanwhile, the next load unmutes it.
    Launch third(path.string());
    third.w.load("Level1");
    third.w.world.run_frames(10, 1.0 / 60);
    EXPECT_TRUE(third.music().mute);
    third.w.world.prefs().set_int("MusicVoulme", 0);
    third.w.load("Level1");
    third.w.world.run_frames(10, 1.0 / 60);
    EXPECT_FALSE(third.music().mute);
    EXPECT_TRUE(third.w.errors.empty()) << third.w.errors.front();
  }
  std::filesystem::remove(path);
}

}  // namespace
}  // namespace tf::test
