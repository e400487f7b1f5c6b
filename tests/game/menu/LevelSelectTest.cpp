// The level select through the frame loop on the menu fixture: the painter, the level
// buttons' fade and load, the opening fade and the link button.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/audio/SoundSource.h"
#include "game/menu/BaseOpen.h"
#include "game/menu/LinkButton.h"
#include "game/menu/MenuTestSupport.h"
#include "game/menu/OpenWorld.h"

namespace tf::test {
namespace {

// Drives the menu frame by frame or step by step, then checks sprites, fades, the scene name and
// logged events. Painting advances once per frame, so the level button tests run six frames before
// they tap; the fade after a press advances per step, so from there they count steps. The stored
// AssembleL links both halves, deciding which sprite a button gets and whether its press starts a
// load. The opening fade runs in a small scene built from text and is counted in frames.
const std::string kOpen = "sprites/run/white.png";
const std::string kBlocked = "sprites/dot.png";

struct PaintCase {
  std::optional<int> progress;  // stored "AssembleL", none for a fresh store
  int open;                     // number of levels painted open (of 5)
};

class PainterTest : public ::testing::TestWithParam<PaintCase> {};

TEST_P(PainterTest, PaintsOneButtonPerFrameByStoredProgress) {
  const PaintCase& c = GetParam();
  std::map<std::string, int> prefs;
  if (c.progress) prefs["AssembleL"] = *c.progress;
  MenuFixture m(prefs);
  BaseOpen& painter = m.comp<BaseOpen>("Painter");
  for (int frame = 1; frame <= 5; ++frame) {
    m.world().run_frames(1, 0.02);
    SCOPED_TRACE(frame);
    for (int i = 0; i < 5; ++i) {
      const std::string& sprite = m.image("Level" + std::to_string(i)).sprite.path;
      // After frame f only levels 0 to f - 1 have a sprite: in frame 2, levels 0 and 1 are painted
      // and level 2 is still empty.
      if (i >= frame)
        EXPECT_EQ(sprite, "") << "level " << i << " painted early";
      else
        EXPECT_EQ(sprite, i < c.open ? kOpen : kBlocked) << "level " << i;
    }
    // Holds after the fifth frame too, since the painter notices the end of the list only in the
    // frame after the last button.
    EXPECT_TRUE(field_of<bool>(painter, "SyclesOpen"));
  }
  // n levels: n painting frames, and the (n + 1)th finds nothing left.
  m.world().run_frames(1, 0.02);
  EXPECT_FALSE(field_of<bool>(painter, "SyclesOpen"));
  EXPECT_EQ(field_of<int32_t>(painter, "SyclesNaw"), 5);
  // The painter creates a missing key with 0 and leaves a stored one alone.
  EXPECT_EQ(m.world().prefs().get_int("AssembleL", -99), c.progress.value_or(0));
  // Only the painter writes at start-up; level buttons read at their press.
  EXPECT_EQ(field_of<int32_t>(m.comp<BaseOpen>("Level0"), "AssembleL"), 0);
  // The streamed message is evaluated only when the check fails, so front() is never called on an
  // empty list.
  EXPECT_TRUE(m.t.errors.empty()) << m.t.errors.front();
}

// Level i is open when i <= progress, so the open count is progress + 1 held within 0 to 5: 3
// opens four, 9 opens all five, -1 none. A missing key counts as 0 and opens level 0.
INSTANTIATE_TEST_SUITE_P(Progress, PainterTest,
                         ::testing::Values(PaintCase{std::nullopt, 1}, PaintCase{0, 1},
                                           PaintCase{3, 4}, PaintCase{4, 5}, PaintCase{9, 5},
                                           PaintCase{-1, 0}));

struct PressCase {
  std::optional<int> progress;
  int level;
  bool loads;
};

class LevelButtonTest : public ::testing::TestWithParam<PressCase> {};

// Follows one press to its end. The references into the menu (button, music, cover) are read only
// while the menu is loaded; after the load only the world is asked.
TEST_P(LevelButtonTest, OpenLevelFadesFor51StepsAndLoadsIn52ndBlockedDoesNothing) {
  const PressCase& c = GetParam();
  std::map<std::string, int> prefs;
  if (c.progress) prefs["AssembleL"] = *c.progress;
  MenuFixture m(prefs);
  m.world().run_frames(6, 0.02);  // painted
  const std::string button = "Level" + std::to_string(c.level);
  const std::string scene = "menu_level" + std::to_string(c.level);
  SoundSource& music = m.comp<SoundSource>("Music");
  tap(m.t, button);
  BaseOpen& b = m.comp<BaseOpen>(button);

  if (!c.loads) {
    EXPECT_FALSE(field_of<bool>(b, "TimeDown"));
    EXPECT_FALSE(m.t.obj("Loading").active_self());
    EXPECT_FALSE(m.t.obj("Cover").active_self());
    EXPECT_EQ(m.sounds("click.wav"), 0);
    // Well beyond the 52 steps an open level needs, so a load that was merely delayed would show
    // up here.
    m.world().run_steps(80);
    EXPECT_EQ(m.world().scene_name(), "menu");
    EXPECT_FLOAT_EQ(music.volume, 1);
    return;
  }
  EXPECT_TRUE(field_of<bool>(b, "TimeDown"));
  EXPECT_TRUE(m.t.obj("Loading").active_self());
  EXPECT_TRUE(m.t.obj("Cover").active_self());
  EXPECT_EQ(m.sounds(m.t.obj(button).path() + ": sounds/screens/click.wav once"), 1);

  Image& cover = m.image("Cover");
  for (int step = 1; step <= 51; ++step) {
    m.world().run_steps(1);
    SCOPED_TRACE(step);
    ASSERT_EQ(m.world().scene_name(), "menu");
    EXPECT_NEAR(cover.alpha(), 0.02f * step, 1e-4f);
    // The volume stops at 0 while the cover overshoots: at step 51 the cover is at 1.02, and 1 -
    // 1.02 would leave the music at -0.02.
    EXPECT_NEAR(music.volume, std::max(0.0f, 1 - 0.02f * step), 1e-4f);
    // The tolerance above would let a tiny negative volume through; this does not.
    EXPECT_GE(music.volume, 0);
    EXPECT_EQ(cover.color.r, 0);  // colour kept
  }
  m.world().run_steps(1);
  EXPECT_EQ(m.world().scene_name(), scene);
  EXPECT_EQ(m.loads(scene), 1);
}

// A press loads when level <= progress: with 3 stored, levels 1 and 3 load and 4 does not. A fresh
// store acts as 0, and -1 blocks even level 0.
INSTANTIATE_TEST_SUITE_P(Presses, LevelButtonTest,
                         ::testing::Values(PressCase{std::nullopt, 0, true},
                                           PressCase{std::nullopt, 1, false}, PressCase{3, 3, true},
                                           PressCase{3, 4, false}, PressCase{3, 1, true},
                                           PressCase{-1, 0, false}));

TEST(LevelButton, ProgressIsReadAtThePressNotAtPainting) {
  MenuFixture m;  // fresh: level 2 painted blocked
  m.world().run_frames(6, 0.02);
  EXPECT_EQ(m.image("Level2").sprite.path, kBlocked);
  // Raised after painting, so the button keeps its blocked sprite while the press already finds
  // the level open.
  m.world().prefs().set_int("AssembleL", 2);
  tap(m.t, "Level2");
  EXPECT_TRUE(field_of<bool>(m.comp<BaseOpen>("Level2"), "TimeDown"));
}

TEST(LevelButton, SecondPressReplaysTheSoundButNeitherRestartsNorLoadsTwice) {
  MenuFixture m;
  m.world().run_frames(6, 0.02);
  tap(m.t, "Level0");
  m.world().run_steps(20);
  float alpha = m.image("Cover").alpha();
  tap(m.t, "Level0");
  // Compared exactly: the second press neither resets the fade nor adds a step to it.
  EXPECT_EQ(m.image("Cover").alpha(), alpha);
  EXPECT_EQ(m.sounds("Level0: sounds/screens/click.wav once"), 2);
  m.world().run_steps(31);  // 51 fade steps in all
  EXPECT_EQ(m.world().scene_name(), "menu");
  // A press in the very frame of the load does not queue another.
  tap(m.t, "Level0");
  m.world().run_steps(1);
  EXPECT_EQ(m.world().scene_name(), "menu_level0");
  // Long enough for a second complete fade and load, had one of the later presses started it.
  m.world().run_steps(60);
  EXPECT_EQ(m.loads("menu_level0"), 1);
  EXPECT_TRUE(m.t.errors.empty()) << m.t.errors.front();
}

TEST(LevelButton, OpaqueCoverLoadsInTheNextStepWithoutMusicFade) {
  MenuFixture m;
  m.world().run_frames(6, 0.02);
  // A cover already at 1 skips the 51 fade steps, so the load comes in the first step after the
  // press.
  m.image("Cover").set_alpha(1);
  m.comp<SoundSource>("Music").volume = 0.7f;
  tap(m.t, "Level0");
  m.world().run_steps(1);
  EXPECT_EQ(m.world().scene_name(), "menu_level0");
  EXPECT_EQ(m.loads("menu_level0"), 1);
}

TEST(LevelButton, MissingSceneNameIsAContentErrorAndTheMenuStays) {
  MenuFixture m;
  m.world().run_frames(6, 0.02);
  // The press itself does not need the scene name; the empty list matters only once the load is
  // due, which the opaque cover brings forward to the next step.
  m.comp<BaseOpen>("Level0").LevelsListName.items().clear();
  m.image("Cover").set_alpha(1);
  tap(m.t, "Level0");
  m.world().run_steps(2);
  EXPECT_EQ(m.world().scene_name(), "menu");
  // Two steps ran but one error is expected, so the failed load is not tried again in each step.
  ASSERT_EQ(m.t.errors.size(), 1u);
  EXPECT_NE(m.t.errors[0].find("LevelsListName: index 0 outside an array of 0"), std::string::npos)
      << m.t.errors[0];
}

// ---- OpenWorld -------------------------------------------------------------------------------

struct OpeningCase {
  float volume;      // music volume at the start
  int frames;        // frame in which the object is disabled
  float end_volume;  // music volume then
  float end_alpha;   // cover alpha then (from 1)
};

class OpenWorldTest : public ::testing::TestWithParam<OpeningCase> {};

TEST_P(OpenWorldTest, FadesPerFrameUntilTheMusicIsFullThenDisablesItself) {
  const OpeningCase& c = GetParam();
  TestWorld t;
  t.load_text(R"({"objects": [
    {"id": "music", "name": "Music", "components": [{"type": "SoundSource", "volume": )" +
              std::to_string(c.volume) + R"(}]},
    {"name": "Canvas", "components": [{"type": "Canvas"}, {"type": "RectTransform"}], "children": [
      {"id": "cover", "name": "Cover",
       "components": [{"type": "RectTransform"}, {"type": "Image", "color": [0.1, 0.2, 0.3, 1]}]}]},
    {"name": "Opening", "components": [{"type": "OpenWorld", "Music": "music", "Fon": "cover"}]}]})");
  // Frames shorter than a physics step: the fade counts frames, not steps.
  for (int f = 1; f < c.frames; ++f) t.world.frame(0.005);
  // The loop stops one frame short of the expected one. With frames = 1 it runs nothing, and this
  // only shows that the object starts active.
  EXPECT_TRUE(t.obj("Opening").active_self());
  t.world.frame(0.005);
  EXPECT_FALSE(t.obj("Opening").active_self());
  EXPECT_TRUE(field_of<bool>(*t.obj("Opening").get<OpenWorld>(), "Stop"));
  EXPECT_NEAR(t.obj("Music").get<SoundSource>()->volume, c.end_volume, 1e-4f);
  Image& cover = *t.obj("Cover").get<Image>();
  EXPECT_NEAR(cover.alpha(), c.end_alpha, 1e-4f);
  EXPECT_FLOAT_EQ(cover.color.b, 0.3f);
  // Once disabled, the object must leave the cover alone, even over longer frames.
  t.world.run_frames(5, 0.02);
  EXPECT_NEAR(cover.alpha(), c.end_alpha, 1e-4f);
  EXPECT_TRUE(t.errors.empty()) << t.errors.front();
}

INSTANTIATE_TEST_SUITE_P(Volumes, OpenWorldTest,
                         ::testing::Values(OpeningCase{0, 52, 1, -0.02f}, OpeningCase{1, 1, 1, 1},
                                           OpeningCase{1.5f, 1, 1.5f, 1}));

// ---- LinkButton ------------------------------------------------------------------------------

TEST(LinkButton, PressOpensTheDesignersLinkThroughTheWorld) {
  MenuFixture m;
  m.world().run_frames(1, 0.02);
  tap(m.t, "Link");
  EXPECT_EQ(m.world().events().count("link", "https://tapflight.example/home"), 1);
  // Replaced at run time to show that the link is checked at the press: a file link is logged as
  // refused.
  m.comp<LinkButton>("Link").Link = "file:///etc/passwd";
  tap(m.t, "Link");
  EXPECT_EQ(m.world().events().count("link", "refused: file:///etc/passwd"), 1);
  // Counted over both presses, so the accepted link raised no warning.
  EXPECT_EQ(m.world().events().count("warning"), 1);
}

}  // namespace
}  // namespace tf::test
