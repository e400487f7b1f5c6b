// The menu's medal through `tapflight sim Menu` (the game's content) with stored ratings on
// both pages: whatever the paging presses and however their medal fades overlap, the medal
// ends idle, at full alpha, on the sprite of the page in view.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/AppRun.h"

namespace tf::test {
namespace {

using nlohmann::json;

struct MedalCase {
  const char* what;
  std::vector<std::pair<const char*, int>> presses;  // arrow, physics steps before the press
  int page;                                          // the page in view at the end
};

const json* component(const json& obj, const char* type) {
  for (const json& c : obj["components"])
    if (c["type"] == type) return &c;
  return nullptr;
}

TEST(AppSimMenuMedal, ALaterPagingTakesTheMedalOverAndItSettlesOnThePageInView) {
  const std::string next = "Canvas Menu/PageNext", prev = "Canvas Menu/PagePrev";
  const MedalCase cases[] = {
      // The first player's report: the two arrows' fades fought for ever on page 0.
      {"next, prev 20 steps later", {{"next", 60}, {"prev", 20}}, 0},
      {"prev, next 20 steps later", {{"prev", 60}, {"next", 20}}, 0},
      {"next, next 25 steps later", {{"next", 60}, {"next", 25}}, 2},
      {"next, prev 30 steps later", {{"next", 60}, {"prev", 30}}, 0},
      {"three presses close together", {{"next", 60}, {"prev", 20}, {"next", 20}}, 1},
      {"one press", {{"next", 60}}, 1},
  };
  // Page 0 shows Level1's medal (3 stars), page 1 Level5's (2 stars), page 2 Level9's (none).
  const char* sprite_of_page[] = {"sprites/medal_3.png", "sprites/medal_2.png",
                                  "sprites/medal_0.png"};
  for (const MedalCase& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir tmp;
    const std::string prefs = tmp / "prefs.json";
    write_all(prefs, "{\n  \"Level1Stars\": 3,\n  \"Level5Stars\": 2\n}\n");
    json script = json::array();
    for (const auto& [arrow, wait] : c.presses) {
      script.push_back({{"steps", wait}});
      script.push_back({{"press_on", std::string(arrow) == "next" ? next : prev}});
    }
    script.push_back({{"steps", 300}});
    script.push_back({{"dump", {"Canvas Menu", "Canvas Menu/Medal", next, prev}}});
    AppRun r = run_app({"sim", "Menu", "--prefs", prefs, "--script-json", script.dump()});
    ASSERT_EQ(r.code, 0) << r.err;
    const json d = r.json_lines().at(0)["objects"];
    ASSERT_EQ((*component(d["Canvas Menu"], "Base"))["AssembleInt"], c.page);
    const json& medal = *component(d["Canvas Menu/Medal"], "Image");
    EXPECT_EQ(medal["sprite"], sprite_of_page[c.page]);
    EXPECT_GE(medal["color"][3].get<double>(), 0.999);
    EXPECT_GE(medal["fill_amount"].get<double>(), 0.999);
    for (const std::string& arrow : {next, prev})
      EXPECT_EQ((*component(d[arrow], "Base"))["ThisMedReset"], 0) << arrow << " still fading";
  }
}

}  // namespace
}  // namespace tf::test
