// The music keeper across scene loads: one music object that goes on playing from menu to level
// and back, copies in later scenes that remove themselves and hand their references over, and
// a keeper per world.
#include <gtest/gtest.h>

#include "engine/audio/SoundSource.h"
#include "game/options/DontDestroyOnLoad.h"
#include "game/options/OptionsTestSupport.h"
#include "game/options/SoundManager.h"

namespace tf::test {
namespace {

int count_named(World& w, const char* name) {
  int n = 0;
  for (Object* o : w.objects()) n += o->name() == name;
  return n;
}

TEST(MusicKeeper, OneMusicPlaysOnFromMenuToLevelAndBackAndEverySwitchReachesIt) {
  TestWorld w;
  w.load("options_menu");
  w.world.run_frames(3, 0.02);
  Object& music = w.obj("Music");
  ObjectHandle keeper = music.handle();
  SoundSource& src = *music.get<SoundSource>();
  ASSERT_TRUE(src.playing());
  ASSERT_EQ(DontDestroyOnLoad::ds(w.world), music.get<DontDestroyOnLoad>());

  const char* scenes[] = {"options_level", "options_menu", "options_level", "options_level"};
  for (const char* scene : scenes) {
    SCOPED_TRACE(scene);
    w.load(scene);
    w.world.run_frames(3, 0.02);
    EXPECT_EQ(count_named(w.world, "Music"), 1);
    EXPECT_EQ(w.obj("Music").handle(), keeper);
    EXPECT_TRUE(src.playing());
    EXPECT_FLOAT_EQ(src.volume, 1.0f) << "the copy's own settings do not apply";
    // The music switch of the new scene was pointed at its own copy: it reaches the keeper.
    SoundManager& sm = *w.obj("Options").get<SoundManager>();
    EXPECT_EQ(sm.musicS.get(), &src);
    sm.MusicVoulme = 1;
    w.world.frame(0.02);
    EXPECT_TRUE(src.mute);
    sm.MusicVoulme = 0;
    w.world.frame(0.02);
    EXPECT_FALSE(src.mute);
  }
  // Started once, never restarted.
  EXPECT_EQ(w.world.events().count("sound", "Music: "), 1);
  EXPECT_TRUE(w.errors.empty()) << w.errors.front();
}

TEST(MusicKeeper, AGoneKeeperIsReplacedByTheNextSceneCopy) {
  TestWorld w;
  w.load("options_level");
  w.world.frame(0.02);
  w.world.destroy(w.obj("Music"));
  w.world.frame(0.02);
  EXPECT_EQ(DontDestroyOnLoad::ds(w.world), nullptr);
  w.load("options_menu");
  w.world.frame(0.02);
  ASSERT_EQ(count_named(w.world, "Music"), 1);
  EXPECT_EQ(DontDestroyOnLoad::ds(w.world), w.obj("Music").get<DontDestroyOnLoad>());
  EXPECT_TRUE(w.obj("Music").get<SoundSource>()->playing());
}

TEST(MusicKeeper, EachWorldHasItsOwnKeeper) {
  TestWorld a, b;
  a.load("options_menu");
  b.load("options_menu");
  a.world.frame(0.02);
  b.world.frame(0.02);
  ASSERT_NE(DontDestroyOnLoad::ds(a.world), nullptr);
  ASSERT_NE(DontDestroyOnLoad::ds(b.world), nullptr);
  EXPECT_EQ(&DontDestroyOnLoad::ds(a.world)->world(), &a.world);
  EXPECT_EQ(&DontDestroyOnLoad::ds(b.world)->world(), &b.world);
  EXPECT_EQ(count_named(b.world, "Music"), 1);
}

}  // namespace
}  // namespace tf::test
