#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/core/World.h"
#include "engine/platform/PrefStore.h"
#include "engine/ui/Ui.h"
#include "game/menu/SaveNotice.h"
#include "support/TestWorld.h"

namespace tf::test {
namespace {

namespace fs = std::filesystem;

constexpr const char* kScene = R"({"objects": [
  {"name": "Canvas", "components": [{"type": "Canvas"}, {"type": "RectTransform"}], "children": [
    {"name": "Notice", "components": [{"type": "RectTransform"}, {"type": "Text"},
                                      {"type": "SaveNotice", "Shown": 2}]}]}]})";

// The menu line shows what the store has to say for `Shown` seconds, once; a store with nothing
// to say leaves it hidden from the first frame.
TEST(SaveNotice, ShowsTheStoresNoticeForItsTimeOnceThenHides) {
  const fs::path dir = fs::temp_directory_path() / ("tf_save_notice_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const std::string path = (dir / "prefs.json").string();
  std::ofstream(path) << "{\n  \"AssembleL\": 2,\n  \"Level1Stars\": 9999999999,\n";  // damaged
  {
    TestWorld t;
    t.world.set_prefs(std::make_unique<FilePrefs>(path, [](const std::string&) {}));
    t.load_text(kScene);
    t.world.run_frames(1, 0.02);
    Object& notice = t.obj("Notice");
    EXPECT_TRUE(notice.active_self());
    EXPECT_EQ(notice.get<Text>()->text, "Your save was damaged: 1 of 2 values recovered.");
    t.world.run_frames(95, 0.02);  // 1.92 s in all
    EXPECT_TRUE(notice.active_self());
    t.world.run_frames(5, 0.02);
    EXPECT_FALSE(notice.active_self()) << "gone after its two seconds";

    t.load_text(kScene);  // the menu again: the notice was handed out already
    t.world.run_frames(1, 0.02);
    EXPECT_FALSE(t.obj("Notice").active_self());
  }
  fs::remove_all(dir);

  TestWorld quiet;
  quiet.load_text(kScene);
  quiet.world.run_frames(1, 0.02);
  EXPECT_FALSE(quiet.obj("Notice").active_self());
  EXPECT_EQ(quiet.obj("Notice").get<Text>()->text, "");
}

}  // namespace
}  // namespace tf::test
