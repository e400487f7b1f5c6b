// `tapflight sim Menu` (the game's content) with a preference file: the presses of
// content/scripts/options.json write their keys, and the next launch on the same file starts
// with the stored quality and sound already applied.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/AppRun.h"

namespace tf::test {
namespace {

using nlohmann::json;

const std::string kScene = "Menu";
const std::string kScript =
    (std::filesystem::path(TF_TEST_CONTENT_DIR).parent_path().parent_path() / "content" /
     "scripts" / "options.json")
        .string();

TEST(AppSimOptions, PressesWriteTheirKeysAndTheNextLaunchStartsWithThem) {
  TempDir tmp;
  std::string prefs = tmp / "prefs.json";
  write_all(prefs, "{\n  \"Level1Distance\": 340,\n  \"TutorialDistance\": 60\n}\n");
  AppRun r = run_app({"sim", kScene, "--prefs", prefs, "--script", kScript});
  ASSERT_EQ(r.code, 0) << r.err;
  auto lines = r.json_lines();
  ASSERT_EQ(lines.size(), 7u);  // six dumps and the closing line
  // After each press, what the store holds.
  const json expect[] = {
      json::parse(R"({"AllDistance": 400, "GraphicsSave": 2, "Level1Distance": 340,
                      "SoundActive": 1, "TutorialDistance": 60})"),
      json::parse(R"({"GraphicsSave": 3})"),
      json::parse(R"({"SoundActive": 0})"),
      json::parse(R"({"MusicVoulme": 1})"),
      json::parse(R"({"SFXVoulme": 1})"),
      json::parse(R"({"SFXVoulme": 0})"),
  };
  for (int i = 0; i < 6; ++i) {
    SCOPED_TRACE(i);
    for (auto& [k, v] : expect[i].items()) EXPECT_EQ(lines[i]["prefs"][k], v) << k;
  }
  EXPECT_EQ(lines[1]["engine"]["quality"], 3);
  EXPECT_EQ(lines[2]["engine"]["audio_paused"], true);

  // A second launch: applied before the first frame, kept by the menu's start-up.
  AppRun again = run_app({"sim", kScene, "--prefs", prefs, "--script-json",
                          R"([{"dump": []}, {"frames": 3, "dt": 0.02}, {"dump": []}])"});
  ASSERT_EQ(again.code, 0) << again.err;
  auto l2 = again.json_lines();
  ASSERT_EQ(l2.size(), 3u);
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(l2[i]["frame"], i == 0 ? 0 : 3);
    EXPECT_EQ(l2[i]["engine"]["quality"], 3);
    EXPECT_EQ(l2[i]["engine"]["audio_paused"], true);
  }
}

}  // namespace
}  // namespace tf::test
