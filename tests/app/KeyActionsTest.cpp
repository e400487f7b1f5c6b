// The keys: one mapping for the window and the browser, and what each action does in a level
// and in the menu of the real content, carried out as taps on the buttons that do it.
#include <gtest/gtest.h>

#include <string>

#include "app/KeyActions.h"
#include "engine/core/World.h"
#include "engine/platform/Keys.h"
#include "game/menu/Base.h"
#include "support/TestWorld.h"

namespace tf::test {
namespace {

// Checks the way from a key to its effect in two halves: a table takes browser key names to keys
// and keys to actions, then the other tests apply actions to a world with real content and step
// frames until the effect shows. The result of apply_key_action tells whether the action was
// carried out, so refusals are asserted as well.
TEST(Keys, OneMappingFromKeysAndBrowserKeyNamesToActions) {
  struct Case {
    const char* dom;
    Key key;
    KeyAction action;
  };
  // Several keys may share an action; a name with no key of its own, the empty one included, gives
  // Key::Other and so KeyAction::None.
  for (const Case& c :
       {Case{"Escape", Key::Escape, KeyAction::Pause}, Case{"p", Key::P, KeyAction::Pause},
        Case{"P", Key::P, KeyAction::Pause}, Case{" ", Key::Space, KeyAction::Throw},
        Case{"Enter", Key::Enter, KeyAction::Throw},
        Case{"ArrowLeft", Key::Left, KeyAction::PagePrevious},
        Case{"ArrowRight", Key::Right, KeyAction::PageNext},
        Case{"BrowserBack", Key::Back, KeyAction::Back}, Case{"q", Key::Other, KeyAction::None},
        Case{"ArrowUp", Key::Other, KeyAction::None}, Case{"", Key::Other, KeyAction::None}}) {
    // The quotes keep the space and the empty name visible in a failure message.
    SCOPED_TRACE(std::string("'") + c.dom + "'");
    EXPECT_EQ(key_from_dom_name(c.dom), c.key);
    EXPECT_EQ(key_action(c.key), c.action);
  }
}

// Starts Level1 and lets one second pass (60 frames of 1/60 s) before a test acts.
struct LevelRun : TestWorld {
  LevelRun() : TestWorld(game_content()) {
    world.input().set_screen_size(540, 960);
    load("Level1");
    frames(60);
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) world.frame(1.0 / 60);
  }
  size_t balls() { return world.find_all_with_tag("InsProjectile").size(); }
  bool table_up() { return obj("PauseTable").active_in_hierarchy(); }
};

TEST(KeyActions, PauseContinuesThrowAndBackInALevel) {
  LevelRun r;
  ASSERT_TRUE(app::level_running(r.world));
  // Counted first because the check is relative: one throw must add exactly one ball to those
  // already there.
  size_t before = r.balls();
  ASSERT_TRUE(app::apply_key_action(r.world, KeyAction::Throw));
  r.frames(3);
  EXPECT_EQ(r.balls(), before + 1) << "Space and Enter throw at the centre";

  ASSERT_TRUE(app::apply_key_action(r.world, KeyAction::Pause));
  r.frames(30);
  EXPECT_TRUE(r.table_up());
  // The world is still stepped at time scale 0: the second Pause has to close the table through
  // such frames.
  EXPECT_EQ(r.world.time_scale(), 0);
  EXPECT_FALSE(app::level_running(r.world)) << "no wake lock on the pause table";
  EXPECT_FALSE(app::apply_key_action(r.world, KeyAction::Throw)) << "no throw under the table";

  ASSERT_TRUE(app::apply_key_action(r.world, KeyAction::Pause));  // continue
  r.frames(30);
  EXPECT_FALSE(r.table_up());
  EXPECT_GT(r.world.time_scale(), 0);
  EXPECT_TRUE(app::level_running(r.world));

  // Back pauses first; on the pause table it leaves for the menu.
  ASSERT_TRUE(app::apply_key_action(r.world, KeyAction::Back));
  r.frames(30);
  EXPECT_TRUE(r.table_up());
  EXPECT_EQ(r.world.scene_name(), "Level1");
  ASSERT_TRUE(app::apply_key_action(r.world, KeyAction::Back));
  r.frames(120);
  EXPECT_EQ(r.world.scene_name(), "Menu");
  EXPECT_FALSE(app::level_running(r.world));
  EXPECT_TRUE(r.errors.empty());
}

TEST(KeyActions, ArrowsPressTheMenuPageArrowsOnly) {
  TestWorld t(game_content());
  t.world.input().set_screen_size(540, 960);
  t.load("Menu");
  for (int i = 0; i < 90; ++i) t.world.frame(1.0 / 60);
  EXPECT_FALSE(app::apply_key_action(t.world, KeyAction::Pause)) << "nothing to pause in the menu";
  EXPECT_FALSE(app::apply_key_action(t.world, KeyAction::Throw));
  // The carousel's page in view: the paging component that is neither arrow.
  Base* carousel = nullptr;
  // The paging components share one type, so the two flags tell them apart; the first with neither
  // set is kept.
  for (Base* b : t.world.find_components<Base>())
    if (!b->TapUp && !b->TapDown && !carousel) carousel = b;
  ASSERT_NE(carousel, nullptr);
  // The checks are relative to the page the menu opens on: next must give first + 1, previous must
  // return to first. Two seconds of frames pass after each press before the page is read.
  const int32_t first = carousel->AssembleInt;
  ASSERT_TRUE(app::apply_key_action(t.world, KeyAction::PageNext));
  for (int i = 0; i < 120; ++i) t.world.frame(1.0 / 60);
  EXPECT_EQ(carousel->AssembleInt, first + 1) << "the right arrow pages forward";
  ASSERT_TRUE(app::apply_key_action(t.world, KeyAction::PagePrevious));
  for (int i = 0; i < 120; ++i) t.world.frame(1.0 / 60);
  EXPECT_EQ(carousel->AssembleInt, first);
  EXPECT_TRUE(t.errors.empty());
}

}  // namespace
}  // namespace tf::test
