// The menu on the real content (content/scenes/Menu.json) and the scene flow around it: the
// menu's level list agrees with the content index, a fresh store opens only the first level,
// its button loads it after the fade, the levels' menu buttons come back to the menu, and a
// level entered from the menu and finished opens the next index.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "app/Autoplay.h"
#include "engine/core/ComponentOf.h"
#include "engine/platform/PrefStore.h"
#include "engine/platform/Services.h"
#include "engine/ui/Ui.h"
#include "game/menu/Base.h"
#include "game/menu/BaseOpen.h"
#include "game/menu/OpenWorld.h"
#include "game/run/SystemKilling.h"
#include "game/screens/PauseGame.h"
#include "game/screens/ScreensTestSupport.h"
#include "support/TestWorld.h"

namespace tf::test {
namespace {

const char* kMenuButtons[] = {"ResultMenu", "Menu", "StartMenu"};

TEST(MenuFlow, LevelListMatchesTheIndexInOrderAndStartsWithTheFirstLevel) {
  TestWorld t(game_content());
  t.load("Menu");
  std::vector<BaseOpen*> buttons;
  BaseOpen* painter = nullptr;
  for (BaseOpen* b : t.world.find_components<BaseOpen>()) {
    if (b->ThisBase)
      painter = b;
    else
      buttons.push_back(b);
  }
  ASSERT_NE(painter, nullptr);
  ASSERT_FALSE(buttons.empty());
  ASSERT_EQ(painter->Levels.size(), buttons.size());
  const auto& names = buttons.front()->LevelsListName.items();
  ASSERT_EQ(names.size(), buttons.size());
  for (BaseOpen* b : buttons) {
    SCOPED_TRACE(b->object().path());
    EXPECT_EQ(b->LevelsListName.items(), names);  // every button names the same list
    // The painter paints this button's image at this button's index.
    EXPECT_EQ(painter->Levels.at(b->LevelsList).object(), &b->object());
    EXPECT_TRUE(game_content().has_scene(names.at(static_cast<std::size_t>(b->LevelsList))));
  }
  EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), names.size());
  EXPECT_EQ(names.front(), game_content().has_scene("Tutorial") ? "Tutorial" : "Level1");
  // At least two carousel pages, the marker with a point per page.
  Base* central = t.obj("Canvas Menu").get<Base>();
  ASSERT_NE(central, nullptr);
  EXPECT_GE(central->Rooms.size(), 2u);
  EXPECT_EQ(central->StarsRe.size(), central->Rooms.size());
}

TEST(MenuFlow, FreshStoreOpensOnlyTheFirstLevelAndItsButtonLoadsItAfterTheFade) {
  TestWorld t(game_content());
  t.load("Menu");
  t.world.run_steps(30);  // painted; the opening fade has begun
  EXPECT_EQ(t.world.prefs().get_int("AssembleL", -1), 0);
  std::vector<BaseOpen*> buttons;
  for (BaseOpen* b : t.world.find_components<BaseOpen>())
    if (!b->ThisBase) buttons.push_back(b);
  std::string first;
  for (BaseOpen* b : buttons) {
    Image& img = *b->object().get<Image>();
    EXPECT_EQ(img.sprite.path,
              b->LevelsList == 0 ? "sprites/level_open.png" : "sprites/level_locked.png")
        << b->object().path();
    if (b->LevelsList == 0) first = b->object().name();
  }
  ASSERT_FALSE(first.empty());
  const std::string scene = buttons.front()->LevelsListName.at(0);  // before the menu goes
  tap(t, first);
  t.world.run_steps(51);
  EXPECT_EQ(t.world.scene_name(), "Menu");
  t.world.run_steps(1);
  EXPECT_EQ(t.world.scene_name(), scene);
  EXPECT_TRUE(t.errors.empty()) << t.errors.front();
}

TEST(MenuFlow, EveryMenuButtonOfALevelLoadsTheMenuAndReloadButtonsTheLevel) {
  TestWorld t(game_content());
  t.load("Level1");
  int menu_buttons = 0;
  for (PauseGame* p : t.world.find_components<PauseGame>()) {
    if (!p->DefaultGo) continue;
    bool is_menu = false;
    for (const char* n : kMenuButtons) is_menu = is_menu || p->object().name() == n;
    SCOPED_TRACE(p->object().path());
    // The result table's next-level button leads on to the second level.
    const bool is_next = p->object().name() == "ResultNext";
    EXPECT_EQ(p->NameLevel, is_menu ? "Menu" : is_next ? "Level2" : "Level1");
    menu_buttons += is_menu;
  }
  EXPECT_EQ(menu_buttons, 3);
  // The pause table's menu button, pressed, comes back to the menu behind the curtains.
  t.world.run_steps(60);
  tap(t, "PauseButton");
  t.world.run_steps(15);
  tap(t, "Menu");
  for (int i = 0; i < 60 && t.world.scene_name() == "Level1"; ++i) t.world.run_steps(1);
  EXPECT_EQ(t.world.scene_name(), "Menu");
}

TEST(MenuFlow, FinishingTheFirstLevelEnteredFromTheMenuOpensTheSecond) {
  TestWorld t(game_content());
  t.load("Menu");
  app::AutoplayOptions opts;
  std::string level;  // the highest open level: on a fresh store the first
  ASSERT_EQ(app::enter_from_menu(t.world, level, opts, nullptr), "");
  ASSERT_EQ(t.world.scene_name(), level);
  app::AutoplayResult r = app::autoplay_world(t.world, opts, nullptr);
  ASSERT_TRUE(r.finished);
  EXPECT_EQ(t.world.prefs().get_int("AssembleL"), 1);

  // Back in the menu the second level is painted open and its button loads it.
  t.load("Menu");
  t.world.run_steps(30);
  std::string second, second_scene;
  for (BaseOpen* b : t.world.find_components<BaseOpen>())
    if (!b->ThisBase && b->LevelsList == 1) {
      second = b->object().name();
      second_scene = b->LevelsListName.at(1);
    }
  if (second.empty()) GTEST_SKIP() << "the menu lists one level";
  EXPECT_EQ(t.obj(second).get<Image>()->sprite.path, "sprites/level_open.png");
  tap(t, second);
  t.world.run_steps(52);
  EXPECT_EQ(t.world.scene_name(), second_scene);
}

// The 3D hall behind the menu is scenery: its camera turns on its own, and a press where only
// the hall shows (the left margin, beside the level page) neither loads a scene, nor plays a
// sound, nor stops the turn.
TEST(MenuFlow, TheBackdropTurnsAndIgnoresPresses) {
  TestWorld t(game_content());
  t.load("Menu");
  t.world.run_steps(120);
  Object& cam = t.obj("Main Camera");
  const Vec3 forward0 = cam.rotation().forward();
  const int sounds = t.world.events().count("sound"), scenes = t.world.events().count("scene");
  Input& in = t.world.input();
  in.queue_press({in.screen_width() * 0.03f, in.screen_height() * 0.52f});
  t.world.frame(0);
  t.world.run_steps(120);
  EXPECT_EQ(t.world.scene_name(), "Menu");
  EXPECT_EQ(t.world.events().count("scene"), scenes);
  EXPECT_EQ(t.world.events().count("sound"), sounds);
  const Vec3 forward1 = cam.rotation().forward();
  EXPECT_LT(dot(forward0, forward1), 0.9999f) << "the backdrop camera stands still";
  EXPECT_TRUE(t.errors.empty()) << t.errors.front();
}

// Keeps the addresses it is handed; the browser's kind takes the game's pages as relative ones.
class PagesOpener : public LinkOpener {
 public:
  PagesOpener(std::vector<std::string>& out, bool relative) : out_(out), relative_(relative) {}
  bool open(const std::string& url) override {
    out_.push_back(url);
    return true;
  }
  bool opens_relative() const override { return relative_; }

 private:
  std::vector<std::string>& out_;
  bool relative_;
};

TEST(MenuFlow, TheLinkButtonOpensTheGamesAboutPage) {
  // Beside the content directory: the web build's pages.
  {
    TestWorld t(game_content());
    EXPECT_EQ(std::filesystem::path(t.world.pages_dir()),
              std::filesystem::path(game_content().root()).parent_path() / "web");
  }
  const std::filesystem::path pages =
      std::filesystem::temp_directory_path() / ("tf_menu_pages_" + std::to_string(::getpid()));
  std::filesystem::create_directories(pages);
  struct Case {
    const char* what;
    bool relative, installed;
    std::string event;
  };
  const Case cases[] = {
      {"in the browser: relative to the game's page", true, false, "about.html"},
      {"natively: the installed page", false, true, "file://" + pages.string() + "/about.html"},
      {"natively, not installed: said, nothing opened", false, false, "missing: about.html"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove(pages / "about.html");
    if (c.installed) std::ofstream(pages / "about.html") << "<p>Tapflight</p>";
    TestWorld t(game_content());
    std::vector<std::string> handed;
    t.world.set_links(std::make_unique<PagesOpener>(handed, c.relative));
    t.world.set_pages_dir(pages.string());
    t.load("Menu");
    t.world.run_steps(120);  // the opening fade is over
    tap(t, "HomePage");
    EXPECT_EQ(t.world.events().count("link"), 1);
    EXPECT_EQ(t.world.events().count("link", c.event), 1);
    EXPECT_EQ(handed.size(), c.event.rfind("missing", 0) == 0 ? 0u : 1u);
  }
  std::filesystem::remove_all(pages);
}

TEST(MenuFlow, ALockedLevelCannotBeEnteredFromTheMenu) {
  TestWorld t(game_content());
  t.load("Menu");
  std::string locked;
  for (BaseOpen* b : t.world.find_components<BaseOpen>())
    if (!b->ThisBase && b->LevelsList == 1) locked = b->LevelsListName.at(1);
  if (locked.empty()) GTEST_SKIP() << "the menu lists one level";
  app::AutoplayOptions opts;
  std::string level = locked;
  EXPECT_EQ(app::enter_from_menu(t.world, level, opts, nullptr),
            "level '" + locked + "' is locked in the menu (index 1, progress 0)");
  t.world.run_steps(80);
  EXPECT_EQ(t.world.scene_name(), "Menu");
}

TEST(MenuFlow, AutoplayFromTheMenuRefusesLockedAndUnlistedLevels) {
  TestWorld t(game_content());
  t.load("Menu");
  app::AutoplayOptions opts;
  std::string level = "NoSuchLevel";
  EXPECT_EQ(app::enter_from_menu(t.world, level, opts, nullptr),
            "the menu has no button for level 'NoSuchLevel'");
  EXPECT_EQ(t.world.scene_name(), "Menu");
}

TEST(MenuFlow, AutoplayPagesTheCarouselToTheLevelsPageBeforePressing) {
  // The fixture menu: levels 0-1 on page 0, 2-3 on page 1, 4 on page 2.
  TestWorld t;
  t.world.prefs().set_int("AssembleL", 4);
  t.load("menu");
  app::AutoplayOptions opts;
  std::string level = "menu_level4";
  ASSERT_EQ(app::enter_from_menu(t.world, level, opts, nullptr), "");
  EXPECT_EQ(t.world.scene_name(), "menu_level4");
  EXPECT_EQ(t.world.events().count("sound", "Canvas Menu/Next: "), 2);  // two pages forward
}

// The menu's opening fade on every way into the menu: the first launch, and back from every
// level the menu lists (the tutorial and each group's levels), entered through its menu button,
// by the pause table's menu button (the music arrives at the level's volume) and by the
// game-over screen's (the score has faded the music out). Each time the fade ends with the music
// at full volume, never above, and the cover transparent.
TEST(MenuFlow, OpeningFadeUncoversTheMenuOnEveryWayIn) {
  std::vector<std::string> levels;
  {
    TestWorld t(game_content());
    t.load("Menu");
    for (BaseOpen* b : t.world.find_components<BaseOpen>())
      if (!b->ThisBase) levels = b->LevelsListName.items();
  }
  ASSERT_GE(levels.size(), 2u);

  // The menu, just loaded, runs two seconds at 60 frames a second.
  auto expect_uncovered = [](TestWorld& t) {
    ASSERT_EQ(t.world.scene_name(), "Menu");
    t.world.run_frames(120, 1.0 / 60);
    std::vector<OpenWorld*> fades = t.world.find_components<OpenWorld>();
    ASSERT_EQ(fades.size(), 1u);
    EXPECT_FALSE(fades[0]->object().active_self()) << "the fade has not ended";
    EXPECT_EQ(fades[0]->Music->volume, 1.0f);
    EXPECT_LE(fades[0]->Fon->alpha(), 0.0f);
    EXPECT_TRUE(t.errors.empty()) << t.errors.front();
  };
  {
    SCOPED_TRACE("first launch");
    TestWorld t(game_content());
    t.load("Menu");
    expect_uncovered(t);
  }
  struct Way {
    const char* what;
    std::function<void(TestWorld&)> leave;  // from the level's first second to the menu press
  };
  const Way ways[] = {
      {"the pause table's menu button",
       [](TestWorld& t) {
         tap(t, "PauseButton");
         t.world.run_steps(15);
         tap(t, "Menu");
       }},
      {"the game-over screen's menu button",
       [](TestWorld& t) {
         field_of<float>(component_of<SystemKilling>(t.obj("Main Camera")), "ReserveFloat") = 0;
         t.world.run_steps(150);
         tap(t, "ResultMenu");
       }},
  };
  for (const std::string& level : levels) {
    for (const Way& way : ways) {
      SCOPED_TRACE("back from " + level + " by " + way.what);
      TestWorld t(game_content());
      t.world.prefs().set_int("AssembleL", static_cast<int32_t>(levels.size()));
      t.load("Menu");
      t.world.run_frames(120, 1.0 / 60);
      std::string entered = level;
      app::AutoplayOptions opts;
      ASSERT_EQ(app::enter_from_menu(t.world, entered, opts, nullptr), "");
      ASSERT_EQ(t.world.scene_name(), level);
      t.world.run_steps(50);
      way.leave(t);
      for (int i = 0; i < 60 && t.world.scene_name() == level; ++i) t.world.run_steps(1);
      expect_uncovered(t);
    }
  }
}

}  // namespace
}  // namespace tf::test
