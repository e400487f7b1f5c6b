#include <gtest/gtest.h>

#include "TempContent.h"
#include "engine/content/Content.h"
#include "game/GameTypes.h"

namespace tf {
namespace {

// A sound is found under the name the scene gives it or under its other stored form (the
// browser build keeps Ogg Vorbis only); nothing else is ever substituted.
TEST(ContentStoredPath, SoundsResolveBetweenWavAndOggOnly) {
  test::TempContent dir({{"index.json", "{\"scenes\": {}}"},
                         {"sounds/only_ogg.ogg", "o"},
                         {"sounds/only_wav.wav", "w"},
                         {"sounds/both.wav", "w"},
                         {"sounds/both.ogg", "o"},
                         {"sprites/pic.png", "p"}});
  Content c(dir.root(), all_types());
  struct Case {
    const char* rel;
    const char* stored;  // relative to the root
    bool ok;
  };
  for (const Case& k : {Case{"sounds/only_ogg.wav", "sounds/only_ogg.ogg", true},
                        Case{"sounds/only_wav.ogg", "sounds/only_wav.wav", true},
                        Case{"sounds/both.wav", "sounds/both.wav", true},
                        Case{"sounds/both.ogg", "sounds/both.ogg", true},
                        Case{"sounds/none.wav", "sounds/none.wav", false}}) {
    SCOPED_TRACE(k.rel);
    EXPECT_EQ(c.stored_path(k.rel), c.full_path(k.stored));
    EXPECT_EQ(c.check_asset(k.rel, "sound").ok(), k.ok);
  }
  EXPECT_EQ(c.stored_path("sprites/pic.wav"), c.full_path("sprites/pic.wav"));
  EXPECT_FALSE(c.check_asset("sounds/pic.png", "sound").ok());
}

}  // namespace
}  // namespace tf
