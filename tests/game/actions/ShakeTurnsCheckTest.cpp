// The content check of the shake's turns, on a small content directory: a table that does not
// return the camera to its roll is reported where it is written, on a component or in an
// instance's overrides; the game's own content passes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/content/Content.h"
#include "game/GameTypes.h"
#include "game/actions/ShakeTurnsCheck.h"

namespace tf::test {
namespace {

namespace fs = std::filesystem;

TEST(ShakeTurnsCheck, TurnsThatDoNotAddUpToZeroAreReportedWhereWritten) {
  const fs::path dir = fs::temp_directory_path() / ("tf_shake_check_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "scenes");
  fs::create_directories(dir / "templates");
  auto write = [&](const std::string& rel, const std::string& text) {
    std::ofstream(dir / rel) << text;
  };
  write("index.json", R"({"scenes": {"level": "scenes/level.json"}})");
  write("templates/rig.json", R"({"name": "Rig", "components": [
    {"type": "Badly", "ShakeTurns": [2.5, -1, -1.5]}]})");
  write("templates/tilted.json", R"({"name": "Tilted", "components": [
    {"type": "Badly", "ShakeTurns": [2, -1]}]})");
  write("scenes/level.json", R"({"objects": [
    {"template": "templates/rig.json", "overrides": {"": {"components": {"Badly": {"ShakeTurns": [4, -3.5]}}}}},
    {"template": "templates/rig.json", "overrides": {"": {"components": {"Badly": {"ShakeTurns": []}}}}}]})");
  std::vector<std::string> errors = check_shake_turns(Content(dir.string(), all_types()));
  fs::remove_all(dir);
  const std::vector<std::string> want = {
      "scenes/level.json: /objects/0/overrides//components/Badly/ShakeTurns: the turns add up to "
      "0.5 degrees, not 0: every shake would leave the camera rolled",
      "templates/tilted.json: /components/0/ShakeTurns: the turns add up to 1 degrees, not 0: "
      "every shake would leave the camera rolled"};
  EXPECT_EQ(errors, want);
}

TEST(ShakeTurnsCheck, GameContentPasses) {
  EXPECT_EQ(check_shake_turns(Content(TF_CONTENT_DIR, all_types())), std::vector<std::string>{});
}

}  // namespace
}  // namespace tf::test
