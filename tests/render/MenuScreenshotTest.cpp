// The main menu as a player sees it (content/scenes/Menu.json), drawn offscreen at the phone's
// 540 x 960 and at 1080 x 1920. One extra level tile is added to the scene for the test (a
// level past the stored progress), so that an open and a locked tile stand side by side
// whatever levels the content has.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "engine/content/Content.h"
#include "engine/core/World.h"
#include "engine/platform/PrefStore.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Ui.h"
#include "engine/world/SceneBuilder.h"
#include "game/GameTypes.h"
#include "game/menu/Base.h"
#include "game/menu/BaseOpen.h"
#include "support/RenderHarness.h"

namespace tf {
namespace {

using nlohmann::json;

// The menu scene with a tile "LockedProbe" for the level after the last one, at the bottom.
std::string menu_with_probe() {
  std::ifstream in(std::string(TF_GAME_CONTENT_DIR) + "/scenes/Menu.json");
  std::stringstream ss;
  ss << in.rdbuf();
  json j = json::parse(ss.str());
  json* canvas = nullptr;
  for (json& o : j["objects"])
    if (o.value("name", "") == "Canvas Menu") canvas = &o;
  if (!canvas) throw std::runtime_error("Menu.json has no Canvas Menu");
  json tile;
  json* painter = nullptr;
  for (json& c : (*canvas)["children"]) {
    if (c.value("name", "") == "LevelPainter") painter = &c;
    for (json& g : c.value("children", json::array()))
      if (g.value("template", "") == "templates/menu/LevelTile.json" && tile.is_null()) tile = g;
  }
  if (!painter || tile.is_null()) throw std::runtime_error("Menu.json has no painter or tile");
  json& bo = (*painter)["components"][0];
  int n = static_cast<int>(bo["Levels"].size());
  json& ov = tile["overrides"][""]["components"];
  ov["RectTransform"]["position"] = {0, -850};
  ov["BaseOpen"]["LevelsList"] = n;
  ov["BaseOpen"]["LevelsListName"].push_back("Probe");
  tile["id"] = "probe";
  tile["name"] = "LockedProbe";
  tile["overrides"]["label"]["components"]["Text"] = {{"text", std::to_string(n + 1)},
                                                      {"font_size", 112}};
  bo["Levels"].push_back("probe");
  bo["OpenLevels"].push_back(bo["OpenLevels"][0]);
  bo["BlokLevels"].push_back(bo["BlokLevels"][0]);
  (*canvas)["children"].push_back(tile);
  return j.dump();
}

struct MenuShot {
  Pixels pixels;
  std::map<std::string, RectTransform::Rect> rects;  // screen rectangles, pixels
  std::string first_level;                           // object of the level with index 0
  std::string medal_key;                             // the first page's medal key
};

// Draws the menu over a store holding `prefs`, one and a half seconds in (painted, faded in).
MenuShot shoot(Renderer& r, const std::map<std::string, int>& prefs, int w, int h,
               const std::string& png = "") {
  Content content(TF_GAME_CONTENT_DIR, all_types());
  World world;
  SceneBuilder& builder = attach_content(world, content);
  world.input().set_screen_size(static_cast<float>(w), static_cast<float>(h));
  for (auto& [k, v] : prefs) world.prefs().set_int(k, v);
  auto parsed = content.parse_scene("scenes/Menu.json", menu_with_probe());
  EXPECT_TRUE(parsed) << parsed.error();
  MenuShot shot;
  if (!parsed) return shot;
  builder.build_scene("scenes/Menu.json", *parsed.value());
  r.attach(world);
  for (int i = 0; i < 90; ++i) {
    world.frame(1.0 / 60.0);
    r.advance(world, 1.0 / 60.0);
  }
  r.draw(world, w, h);
  shot.pixels = r.read_pixels();
  r.detach(world);
  if (!png.empty()) {
    std::string path = test::output_path(png);
    EXPECT_TRUE(shot.pixels.write_png(path));
    std::printf("menu at %dx%d: %s\n", w, h, path.c_str());
  }
  for (const char* name : {"LockedProbe", "Medal"})
    shot.rects[name] = world.find(name)->get<RectTransform>()->screen_rect(w, h);
  for (BaseOpen* b : world.find_components<BaseOpen>())
    if (b->ThisBase) shot.first_level = b->Levels.at(0).object()->name();
  shot.rects[shot.first_level] =
      world.find(shot.first_level)->get<RectTransform>()->screen_rect(w, h);
  shot.medal_key = world.find("Canvas Menu")->get<Base>()->StarsRe.at(0);
  return shot;
}

// The colour at a fraction of a rectangle (from its bottom-left corner).
std::array<uint8_t, 4> at(const MenuShot& s, const std::string& name, float fx, float fy) {
  const RectTransform::Rect& r = s.rects.at(name);
  return s.pixels.at(static_cast<int>(r.x + r.w * fx), static_cast<int>(r.y + r.h * fy));
}

// Gold pixels (lit stars) inside the medal's inner disc.
int gold_in_medal(const MenuShot& s) {
  const RectTransform::Rect& r = s.rects.at("Medal");
  float cx = r.x + r.w * 0.5f, cy = r.y + r.h * 0.55f, rad = r.w * 0.27f;
  int n = 0;
  for (int y = static_cast<int>(cy - rad); y <= static_cast<int>(cy + rad); ++y)
    for (int x = static_cast<int>(cx - rad); x <= static_cast<int>(cx + rad); ++x) {
      if ((x - cx) * (x - cx) + (y - cy) * (y - cy) > rad * rad) continue;
      auto c = s.pixels.at(x, y);
      if (c[0] > 180 && c[1] > 120 && c[2] < 110) ++n;
    }
  return n;
}

TEST(MenuScreenshot, OpenAndLockedTilesDifferAndTheMedalShowsTheStoredStars) {
  TF_REQUIRE_RENDERER(r);
  MenuShot fresh = shoot(*r, {}, 540, 960, "menu_540x960.png");
  ASSERT_FALSE(fresh.first_level.empty());

  // The open tile is a bright blue; the locked one a dark slate with a gold lock.
  auto open = at(fresh, fresh.first_level, 0.25f, 0.25f);
  auto locked = at(fresh, "LockedProbe", 0.25f, 0.25f);
  EXPECT_GT(open[2], open[0] + 100) << "open tile is blue";
  EXPECT_LT(locked[2], locked[0] + 50) << "locked tile is grey";
  EXPECT_LT(locked[0] + locked[1] + locked[2], open[0] + open[1] + open[2]);
  auto lock = at(fresh, "LockedProbe", 0.77f, 0.29f);  // the lock body, beside its keyhole
  EXPECT_GT(lock[0], 180) << "lock badge";
  EXPECT_LT(lock[2], 120) << "lock badge";

  // The medal of the first page follows its key: more stars, more gold inside the seal.
  ASSERT_NE(fresh.medal_key, "Non");
  int gold[4];
  for (int stars = 0; stars <= 3; ++stars) {
    MenuShot s = shoot(*r, {{fresh.medal_key, stars}}, 540, 960,
                       stars == 3 ? "menu_540x960_3stars.png" : "");
    gold[stars] = gold_in_medal(s);
  }
  EXPECT_EQ(gold[0], gold_in_medal(fresh)) << "an unplayed level shows medal 0";
  EXPECT_EQ(gold[0], 0);
  for (int stars = 1; stars <= 3; ++stars) EXPECT_GT(gold[stars], gold[stars - 1] + 5) << stars;
}

TEST(MenuScreenshot, LooksTheSameAtFullHd) {
  TF_REQUIRE_RENDERER(r);
  MenuShot small = shoot(*r, {}, 540, 960);
  MenuShot big = shoot(*r, {}, 1080, 1920, "menu_1080x1920.png");
  // The layout scales with the screen: every rectangle is twice as large, at twice the place.
  for (auto& [name, rs] : small.rects) {
    SCOPED_TRACE(name);
    const RectTransform::Rect& rb = big.rects.at(name);
    EXPECT_NEAR(rb.x, rs.x * 2, 1);
    EXPECT_NEAR(rb.w, rs.w * 2, 1);
  }
  auto a = at(small, small.first_level, 0.25f, 0.25f), b = at(big, big.first_level, 0.25f, 0.25f);
  for (int c = 0; c < 3; ++c) EXPECT_NEAR(a[c], b[c], 24);
}

}  // namespace
}  // namespace tf
