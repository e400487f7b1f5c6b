// Each scene's piece on the one music that survives scene loads (content/): the menu, the works
// (Tutorial, Level1-4) and the station (Level5-8) each bring their own piece in from silence,
// while a scene of the same group carries the playing piece on without a restart.
#include <gtest/gtest.h>

#include "engine/audio/SoundSource.h"
#include "game/options/DontDestroyOnLoad.h"
#include "game/options/OptionsTestSupport.h"

namespace tf::test {
namespace {

constexpr const char* kMenu = "sounds/music_menu.wav";
constexpr const char* kWorks = "sounds/music_loop.wav";
constexpr const char* kStation = "sounds/music_station.wav";

SoundSource& keeper_music(TestWorld& w) {
  DontDestroyOnLoad* k = DontDestroyOnLoad::ds(w.world);
  if (!k) throw std::runtime_error("no music keeper");
  return *k->object().get<SoundSource>();
}

TEST(MusicPiece, EachSceneOfAJourneyPlaysItsGroupsPieceOnTheOneKeeper) {
  struct Leg {
    const char* scene;
    const char* piece;
    bool starts;  // the music starts from the top here (the first scene, or a new piece)
  };
  const Leg journey[] = {
      {"Menu", kMenu, true},       {"Tutorial", kWorks, true}, {"Level1", kWorks, false},
      {"Level1", kWorks, false},   {"Level4", kWorks, false},  {"Level5", kStation, true},
      {"Level8", kStation, false}, {"Menu", kMenu, true},      {"Level6", kStation, true},
      {"Level3", kWorks, true},
  };
  TestWorld w(game_content());
  SoundSource* music = nullptr;
  for (const Leg& leg : journey) {
    SCOPED_TRACE(leg.scene);
    const int plays = w.world.events().count("sound", "music_");
    w.load(leg.scene);
    w.world.run_frames(2, 1.0 / 60);
    if (!music) music = &keeper_music(w);
    SoundSource& now = keeper_music(w);
    EXPECT_EQ(&now, music) << "one keeper for the whole journey";
    EXPECT_EQ(now.clip.path, leg.piece);
    EXPECT_TRUE(now.playing());
    EXPECT_EQ(w.world.events().count("sound", "music_") - plays, leg.starts ? 1 : 0);
    if (leg.starts) {
      EXPECT_LT(now.volume, 0.1f) << "the piece comes in from silence";
    }
    w.world.run_frames(150, 1.0 / 60);  // the scene's fade brings the music up
    EXPECT_GT(now.volume, 0.5f);
  }
  EXPECT_EQ(w.world.find_components<DontDestroyOnLoad>().size(), 1u);
  EXPECT_TRUE(w.errors.empty()) << w.errors.front();
}

TEST(MusicPiece, ALevelStartedFirstKeepsItsOwnMusicPlaying) {
  for (const auto& [scene, piece] : {std::pair{"Level2", kWorks}, std::pair{"Level7", kStation}}) {
    SCOPED_TRACE(scene);
    TestWorld w(game_content());
    w.load(scene);
    w.world.run_frames(30, 1.0 / 60);
    EXPECT_EQ(keeper_music(w).clip.path, piece);
    EXPECT_EQ(w.world.events().count("sound", "music_"), 1) << "played once, by its own start";
    EXPECT_GT(keeper_music(w).volume, 0.1f) << "its fade-in was not reset";
  }
}

}  // namespace
}  // namespace tf::test
