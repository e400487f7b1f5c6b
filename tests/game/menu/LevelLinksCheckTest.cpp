// The level select's content checks on copies of the fixture content with one fault each.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "engine/content/Content.h"
#include "game/GameTypes.h"
#include "game/menu/LevelLinksCheck.h"

namespace tf::test {
namespace {

using nlohmann::json;
namespace fs = std::filesystem;

// Checks that check_level_links reports nothing on good content and exactly one message for each
// planted fault. A test works on its own copy of the fixture tree in the temp directory: edit()
// rewrites a JSON file there, then check() builds a new Content over the copy and returns the
// errors, so edits must come before check(). The directory name varies only by process id, so two
// copies alive at once in one process would share and delete the same directory.
struct ContentCopy {
  ContentCopy() {
    dir = fs::temp_directory_path() / ("tf_menu_check_" + std::to_string(::getpid()));
    // A leftover directory must go first: without an overwrite option fs::copy fails on files that
    // already exist, and files added by an earlier run would stay in the tree.
    fs::remove_all(dir);
    fs::copy(TF_TEST_CONTENT_DIR, dir, fs::copy_options::recursive);
  }
  ~ContentCopy() { fs::remove_all(dir); }
  void edit(const std::string& rel, const std::function<void(json&)>& fn) {
    std::ifstream in(dir / rel);
    std::stringstream ss;
    ss << in.rdbuf();
    json j = json::parse(ss.str());
    fn(j);
    std::ofstream(dir / rel) << j.dump(1);
  }
  std::vector<std::string> check() {
    Content c(dir.string(), all_types());
    return check_level_links(c);
  }
  fs::path dir;
};

// The menu fixture's objects: 0 Music, 1 "Canvas Menu" (central Base) whose children are
// 0 Painter, 1-3 pages (page 1 holds Level0 and Level1), ...
json& level_button(json& j, int child) { return j["objects"][1]["children"][1]["children"][child]; }

TEST(LevelLinksCheck, FixturePasses) {
  ContentCopy c;
  EXPECT_EQ(c.check(), std::vector<std::string>{});
}

TEST(LevelLinksCheck, EachFaultNamesFileAndPointer) {
  struct Case {
    const char* name;
    std::function<void(ContentCopy&)> spoil;
    std::string message;  // the only error
  };
  const std::string menu = "scenes/menu/menu.json";
  const Case cases[] = {
      {"a level scene missing from the index",
       [&](ContentCopy& c) {
         c.edit(menu, [](json& j) {
           // Entry 2 is not the entry of this button, which stands for level 1, so the check has
           // to cover the list beyond the level the button itself opens.
           level_button(j, 1)["components"][3]["LevelsListName"][2] = "Nowhere";
         });
       },
       "scenes/menu/menu.json: /objects/1/children/1/children/1/components/3/LevelsListName/2: "
       "names no scene of the content index: 'Nowhere'"},
      {"a medal key no level stores",
       [&](ContentCopy& c) {
         c.edit(menu, [](json& j) { j["objects"][1]["components"][2]["StarsRe"][2] = "L9Stars"; });
       },
       "scenes/menu/menu.json: /objects/1/components/2/StarsRe/2: names no level's best-stars key "
       "(ReitStars of a Stars): 'L9Stars'"},
      {"a finish that opens the wrong level",
       [&](ContentCopy& c) {
         // The Finish of level i must carry NewAssembleL i + 1. Here level 1 carries 1 where 2 is
         // due; the message points at the menu's LevelsList and names the level's file at its end.
         c.edit("scenes/menu/level1.json", [](json& j) {
           j["objects"].push_back(
               {{"name", "Goal"}, {"components", {{{"type", "Finish"}, {"NewAssembleL", 1}}}}});
         });
       },
       "scenes/menu/menu.json: /objects/1/children/1/children/1/components/3/LevelsList: level 1 "
       "('menu_level1') must open level 2, but its Finish has NewAssembleL 1 "
       "(scenes/menu/level1.json)"},
      {"a level the menu does not list",
       [&](ContentCopy& c) {
         std::ofstream(c.dir / "scenes/menu/level5.json")
             << R"({"objects": [{"name": "Goal", "components": [{"type": "Finish"}]}]})";
         c.edit("index.json",
                [](json& j) { j["scenes"]["menu_level5"] = "scenes/menu/level5.json"; });
       },
       "index.json: /scenes/menu_level5: a level (its scene has a Finish) that no level button of "
       "the menu lists in LevelsListName"},
      {"a scene name set in a template instance's overrides",
       [&](ContentCopy& c) {
         // Overrides key components by type, so the expected pointer has BaseOpen where a plain
         // scene has a component index. Entry 0 names a real scene and only entry 1 is reported.
         std::ofstream(c.dir / "scenes/menu/extra.json")
             << R"({"objects": [{"template": "templates/card.json", "overrides": {"": {"components":
                  {"BaseOpen": {"LevelsListName": ["menu_level0", "Gone"]}}}}}]})";
         c.edit("index.json", [](json& j) { j["scenes"]["extra"] = "scenes/menu/extra.json"; });
       },
       "scenes/menu/extra.json: /objects/0/overrides//components/BaseOpen/LevelsListName/1: names "
       "no "
       "scene of the content index: 'Gone'"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    ContentCopy c;
    k.spoil(c);
    // Comparing the whole list also fails a fault that sets off a second message.
    EXPECT_EQ(c.check(), std::vector<std::string>{k.message});
  }
}

TEST(LevelLinksCheck, AFinishThatOpensTheNextLevelPasses) {
  ContentCopy c;
  c.edit("scenes/menu/level1.json", [](json& j) {
    j["objects"].push_back(
        {{"name", "Goal"}, {"components", {{{"type", "Finish"}, {"NewAssembleL", 2}}}}});
  });
  EXPECT_EQ(c.check(), std::vector<std::string>{});
}

}  // namespace
}  // namespace tf::test
