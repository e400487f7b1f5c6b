// The options panel on the real menu (content/scenes/Menu.json): while the gear's bars are out
// (and while they move) a backdrop takes every press that misses the icons, so nothing under the
// panel reacts; the credits open from the panel, page through content/credits.txt and close
// back to it.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "engine/ui/Ui.h"
#include "game/options/CreditsPanel.h"
#include "game/options/OptionsTestSupport.h"

namespace tf::test {
namespace {

struct Menu {
  Menu() : w(game_content()) {
    w.world.prefs().set_int("AssembleL", 8);  // every level open: any press on a tile loads
    w.load("Menu");
    w.world.run_frames(90, 1.0 / 60);  // the opening fade
  }
  RectTransform::Rect rect(const std::string& name) {
    Input& in = w.world.input();
    return w.obj(name).get<RectTransform>()->screen_rect(in.screen_width(), in.screen_height());
  }
  Vec2 centre(const std::string& name) {
    RectTransform::Rect r = rect(name);
    return {r.x + r.w / 2, r.y + r.h / 2};
  }
  void press(Vec2 p) {
    w.world.input().queue_press(p);
    w.world.frame(1.0 / 60);
  }
  TestWorld w;
};

// Points that miss every icon of the open panel, each over something of the menu that takes
// presses while the panel is closed.
std::vector<std::pair<const char*, Vec2>> gaps(Menu& m) {
  Vec2 mu = m.centre("MusicSwitch"), e = m.centre("EffectsSwitch");
  return {{"on the second bar, between music and effects", {(mu.x + e.x) / 2, mu.y}},
          {"on the frame, over the tutorial's tile", m.centre("Tutorial")},
          {"on the frame, over a tile of the second row", m.centre("Level3")},
          {"outside the frame, on the next arrow", m.centre("PageNext")},
          {"outside the frame, on the link", m.centre("HomePage")}};
}

TEST(OptionsPanel, APressAnywhereOffTheIconsReachesNothingUnderTheOpenPanel) {
  Menu probe;
  tap(probe.w, "SettingsButton");
  probe.w.world.run_frames(30, 1.0 / 60);
  const auto points = gaps(probe);
  for (const auto& [what, p] : points) {
    SCOPED_TRACE(what);
    // With the panel closed each point reaches a menu element that takes presses.
    {
      Menu closed;
      Object* under = ui_press_target(closed.w.world, p);
      ASSERT_NE(under, nullptr);
      bool takes = false;
      for (auto& c : under->components()) takes = takes || c->takes_presses();
      EXPECT_TRUE(takes) << under->path();
    }
    for (int frames : {1, 30}) {  // while the bars slide in, and once they are out
      SCOPED_TRACE(frames == 1 ? "opening" : "open");
      Menu m;
      tap(m.w, "SettingsButton");
      m.w.world.run_frames(frames, 1.0 / 60);
      // The panel (its backdrop or frame) takes the point, no icon and nothing above it.
      Object* hit = ui_press_target(m.w.world, p);
      ASSERT_NE(hit, nullptr);
      EXPECT_EQ(hit, &m.w.obj("OptionsPanel")) << hit->path();
      const int page_sounds = m.w.world.events().count("sound", "");
      m.press(p);
      m.w.world.run_frames(5, 1.0 / 60);
      EXPECT_FLOAT_EQ(m.w.obj("Marker").get<Image>()->alpha(), 1.0f) << "the page marker moved";
      m.w.world.run_frames(120, 1.0 / 60);
      EXPECT_FALSE(m.w.obj("Cover").active_self()) << "a level button took the press";
      EXPECT_EQ(m.w.world.scene_name(), "Menu");
      EXPECT_EQ(m.w.world.events().count("sound", ""), page_sounds) << "a paging press played";
      EXPECT_EQ(m.w.world.events().count("link", ""), 0);
      EXPECT_TRUE(m.w.errors.empty()) << m.w.errors.front();
    }
  }
}

TEST(OptionsPanel, ShowsWithItsLabelsWhileOpenAndHandsThePressesBackOnceClosed) {
  Menu m;
  Image& backdrop = *m.w.obj("OptionsPanel").get<Image>();
  EXPECT_FALSE(backdrop.enabled());
  EXPECT_FALSE(m.w.obj("OptionsFrame").active_in_hierarchy());
  tap(m.w, "SettingsButton");
  m.w.world.frame(1.0 / 60);
  EXPECT_TRUE(backdrop.enabled());
  EXPECT_TRUE(m.w.obj("OptionsFrame").active_in_hierarchy());
  m.w.world.run_frames(30, 1.0 / 60);
  const std::pair<const char*, const char*> labels[] = {{"GraphicsButtonLabel", "Graphics"},
                                                        {"SoundSwitchLabel", "Sound"},
                                                        {"MusicSwitchLabel", "Music"},
                                                        {"EffectsSwitchLabel", "Effects"}};
  RectTransform::Rect frame = m.rect("OptionsFrame");
  for (const auto& [name, text] : labels) {
    SCOPED_TRACE(name);
    EXPECT_EQ(m.w.obj(name).get<Text>()->text, text);
    RectTransform::Rect l = m.rect(name);
    EXPECT_TRUE(frame.contains({l.x, l.y}) && frame.contains({l.x + l.w, l.y + l.h}));
  }
  // The icons still take their presses.
  tap(m.w, "MusicSwitch");
  EXPECT_EQ(m.w.world.prefs().get_int("MusicVoulme", -1), 1);

  // Closing: the panel holds the presses until the bars are in, then lets them through.
  tap(m.w, "SettingsButton");
  m.w.world.frame(1.0 / 60);
  EXPECT_TRUE(backdrop.enabled()) << "the bars are still sliding out";
  m.w.world.run_frames(30, 1.0 / 60);
  EXPECT_FALSE(backdrop.enabled());
  EXPECT_FALSE(m.w.obj("OptionsFrame").active_in_hierarchy());
  tap(m.w, "Level1");
  EXPECT_TRUE(m.w.obj("Cover").active_self()) << "the level button takes presses again";
  EXPECT_TRUE(m.w.errors.empty()) << m.w.errors.front();
}

// The non-empty lines of the credits file, as the menu must list them.
std::vector<std::string> credits_file() {
  std::ifstream in(std::string(TF_CONTENT_DIR) + "/credits.txt");
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  return lines;
}

TEST(CreditsPanel, OpensFromTheOptionsPagesThroughTheFileAndClosesBackToThePanel) {
  Menu m;
  tap(m.w, "SettingsButton");
  m.w.world.run_frames(30, 1.0 / 60);
  tap(m.w, "CreditsButton");
  m.w.world.frame(1.0 / 60);
  ASSERT_TRUE(m.w.obj("CreditsView").active_in_hierarchy());
  CreditsPanel& credits = *m.w.obj("Credits").get<CreditsPanel>();
  const std::vector<std::string> file = credits_file();
  ASSERT_FALSE(file.empty());
  EXPECT_EQ(std::vector<std::string>(credits.Lines.items().begin(), credits.Lines.items().end()),
            file);
  for (const char* piece :
       {"Bullet Physics", "nlohmann", "stb", "GLFW", "OpenAL Soft", "DejaVu", "Emscripten"}) {
    bool listed = false;
    for (const std::string& l : file) listed = listed || l.find(piece) != std::string::npos;
    EXPECT_TRUE(listed) << piece;
  }
  // Every line shows on exactly one page, in order; paging stops at both ends.
  std::string shown;
  for (int i = 0; i < credits.pages(); ++i) {
    if (i > 0) tap(m.w, "CreditsNext");
    EXPECT_EQ(m.w.obj("CreditsPage").get<Text>()->text,
              std::to_string(i + 1) + " / " + std::to_string(credits.pages()));
    shown += (shown.empty() ? "" : "\n") + m.w.obj("CreditsBody").get<Text>()->text;
  }
  std::string all;
  for (const std::string& l : file) all += (all.empty() ? "" : "\n") + l;
  EXPECT_EQ(shown, all);
  tap(m.w, "CreditsNext");
  EXPECT_EQ(credits.page(), credits.pages() - 1);
  tap(m.w, "CreditsPrev");
  for (int i = 0; i < credits.pages(); ++i) tap(m.w, "CreditsPrev");
  EXPECT_EQ(credits.page(), 0);

  // While the credits are up, the gear under them takes no press.
  tap(m.w, "SettingsButton");
  m.w.world.run_frames(30, 1.0 / 60);
  EXPECT_TRUE(m.w.obj("OptionsFrame").active_in_hierarchy());
  tap(m.w, "CreditsClose");
  m.w.world.frame(1.0 / 60);
  EXPECT_FALSE(m.w.obj("CreditsView").active_in_hierarchy());
  EXPECT_TRUE(m.w.obj("OptionsFrame").active_in_hierarchy()) << "back on the options panel";
  tap(m.w, "SoundSwitch");
  EXPECT_EQ(m.w.world.prefs().get_int("SoundActive", -1), 0);
  EXPECT_TRUE(m.w.errors.empty()) << m.w.errors.front();
}

}  // namespace
}  // namespace tf::test
