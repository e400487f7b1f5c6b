// The whole options flow with a preference file: quality changed and sound switched off on the
// menu, a level loaded, back to the menu, then the program started again on the same file.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>

#include "engine/platform/PrefStore.h"
#include "game/options/OptionsTestSupport.h"
#include "game/options/SavedOptions.h"
#include "game/options/Settings.h"

namespace tf::test {
namespace {

namespace fs = std::filesystem;

struct Launch {
  explicit Launch(const std::string& prefs) {
    w.world.set_prefs(std::make_unique<FilePrefs>(prefs));
    apply_saved_options(w.world);
  }
  TestWorld w;
};

TEST(OptionsFlow, QualityAndSoundChoicesHoldAcrossScenesAndLaunches) {
  fs::path dir = fs::temp_directory_path() / ("tf_options_flow_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  std::string prefs = (dir / "prefs.json").string();
  fs::remove(prefs);
  {
    Launch l(prefs);
    TestWorld& w = l.w;
    w.load("options_menu");
    w.world.frame(0.02);
    ASSERT_EQ(w.world.quality_level(), 2);  // first launch: configured level, 2 stored
    ASSERT_FALSE(w.world.audio_paused());
    tap(w, "GraphicsButton");  // 2 -> 3
    w.world.run_frames(25, 0.02);
    ASSERT_EQ(w.world.quality_level(), 3);
    tap(w, "SoundButton");
    ASSERT_TRUE(w.world.audio_paused());

    w.load("options_level");
    w.world.run_frames(5, 0.02);
    EXPECT_EQ(w.world.quality_level(), 3);
    EXPECT_TRUE(w.world.audio_paused());
    w.load("options_menu");
    w.world.run_frames(5, 0.02);
    EXPECT_EQ(w.world.quality_level(), 3);
    EXPECT_TRUE(w.world.audio_paused());
    EXPECT_EQ(sprite(w, "GraphicsButton"), "sprites/options/g3.png");
    EXPECT_EQ(sprite(w, "SoundButton"), "sprites/options/no.png");
    EXPECT_TRUE(w.errors.empty()) << w.errors.front();
  }
  {
    // Restart straight into a level: the choices apply before the first frame.
    Launch l(prefs);
    EXPECT_EQ(l.w.world.quality_level(), 3);
    EXPECT_TRUE(l.w.world.audio_paused());
    l.w.load("options_level");
    l.w.world.run_frames(3, 0.02);
    EXPECT_TRUE(l.w.world.audio_paused());
    l.w.load("options_menu");
    l.w.world.run_frames(3, 0.02);
    EXPECT_EQ(l.w.world.quality_level(), 3);
    EXPECT_TRUE(l.w.world.audio_paused());
    EXPECT_EQ(l.w.world.prefs().get_int("GraphicsSave"), 3);
    EXPECT_EQ(l.w.world.prefs().get_int("SoundActive"), 0);
    // Sound back on: the next launch starts with sound.
    tap(l.w, "SoundButton");
    EXPECT_FALSE(l.w.world.audio_paused());
  }
  {
    Launch l(prefs);
    EXPECT_FALSE(l.w.world.audio_paused());
    EXPECT_EQ(l.w.world.quality_level(), 3);
  }
  fs::remove_all(dir);
}

TEST(OptionsFlow, LaunchIgnoresStoredValuesOutsideTheirRange) {
  struct Case {
    int graphics, sound, level;
    bool paused;
  };
  for (const Case& c :
       {Case{1, 1, 1, false}, Case{0, 2, 2, false}, Case{4, -1, 2, false}, Case{3, 0, 3, true}}) {
    SCOPED_TRACE(c.graphics);
    World w;
    w.prefs().set_int("GraphicsSave", c.graphics);
    w.prefs().set_int("SoundActive", c.sound);
    apply_saved_options(w);
    EXPECT_EQ(w.quality_level(), c.level);
    EXPECT_EQ(w.audio_paused(), c.paused);
  }
}

}  // namespace
}  // namespace tf::test
