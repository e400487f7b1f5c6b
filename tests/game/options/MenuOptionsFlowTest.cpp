// The options on the real menu and levels (content/): quality and sound chosen on the menu hold
// in a level entered through its button and back on the menu, under one music keeper that every
// scene's music references reach.
#include <gtest/gtest.h>

#include "engine/audio/SoundSource.h"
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

}  // namespace
}  // namespace tf::test
