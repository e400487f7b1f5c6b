// `tapflight autoplay --from-menu` and `sim Menu`, run as processes on the game's content.
#include <gtest/gtest.h>

#include <string>

#include "app/AppRun.h"

namespace tf::test {
namespace {

TEST(AppAutoplayFromMenu, EntersTheLevelThroughItsButtonOrSaysWhyNot) {
  AppRun locked = run_app({"autoplay", "Level1", "--from-menu", "--max-time", "3"});
  EXPECT_EQ(locked.code, 1);
  EXPECT_EQ(locked.err,
            "tapflight: autoplay: level 'Level1' is locked in the menu (index 1, progress 0)\n");

  // With the tutorial finished, Level1 is open: the autoplayer pages to it and presses it.
  TempDir tmp;
  write_all(tmp / "prefs.json", R"({"AssembleL": 1})");
  AppRun ok = run_app(
      {"autoplay", "Level1", "--from-menu", "--max-time", "3", "--prefs", tmp / "prefs.json"});
  EXPECT_EQ(ok.code, 0) << ok.err;
  auto lines = ok.out_lines();
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[0], "menu: press Level1");
  EXPECT_EQ(lines[1].rfind("menu: loaded Level1 at t=", 0), 0u) << lines[1];

  AppRun highest = run_app({"autoplay", "--from-menu", "--max-time", "3"});
  EXPECT_EQ(highest.code, 0) << highest.err;
  EXPECT_EQ(highest.out_lines().at(0).rfind("menu: press ", 0), 0u);

  AppRun unlisted = run_app({"autoplay", "Nowhere", "--from-menu"});
  EXPECT_EQ(unlisted.code, 1);
  EXPECT_EQ(unlisted.err, "tapflight: autoplay: the menu has no button for level 'Nowhere'\n");
}

TEST(AppSimMenu, PressOnALevelButtonLoadsItInThe52ndStep) {
  AppRun r = run_app({"sim", "Menu", "--script-json",
                      R"([{"steps": 5}, {"press_on": "Canvas Menu/Page1/Tutorial"}, {"steps": 52},
                          {"dump": ["Nothing"]}, {"steps": 1}, {"dump": ["Nothing"]}])"});
  ASSERT_EQ(r.code, 0) << r.err;
  auto j = r.json_lines();
  ASSERT_EQ(j.size(), 3u);
  // The press lands after its frame's physics step; 51 fade steps follow, the load in the next.
  EXPECT_EQ(j[0]["engine"]["scene"], "Menu");
  EXPECT_EQ(j[0]["prefs"]["AssembleL"], 0);
  EXPECT_EQ(j[1]["engine"]["scene"], "Tutorial");
}

}  // namespace
}  // namespace tf::test
