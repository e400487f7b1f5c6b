// Every screen of the game laid out at the phone and tablet aspects (9:16, 9:19.5, 9:20, 3:4)
// and in landscape (16:9): the texts, the buttons and the named pictures that a screen shows
// stay on the screen and clear of one another (a text may sit on its own button, a child on its
// parent). Each screen is reached as a player reaches it, on the game's content, then laid out
// at every size; with a GL context each layout is also drawn to
// build/<preset>/tests/render/layout_<screen>_<aspect>.png.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "app/Autoplay.h"
#include "engine/content/Content.h"
#include "engine/content/HouseAds.h"
#include "engine/content/Registry.h"
#include "engine/core/World.h"
#include "engine/platform/PrefStore.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Ui.h"
#include "engine/world/LocalAdsClient.h"
#include "engine/world/SceneBuilder.h"
#include "game/run/SystemKilling.h"
#include "support/RenderHarness.h"

namespace tf {
namespace {

struct Aspect {
  const char* name;
  int w, h;
};
constexpr Aspect kAspects[] = {{"9x16", 540, 960},
                               {"9x19.5", 390, 844},
                               {"9x20", 360, 800},
                               {"3x4", 768, 1024},
                               {"16x9", 1280, 720}};

// Pictures that count as pieces of a screen although they take no press.
const std::set<std::string> kNamedPictures = {"Logo", "Medal"};

// A world on the game's content with house ads that load at once.
struct Screen {
  Screen() {
    attach_content(world, test::game_render_content());
    std::vector<std::string> errors;
    auto& client = dynamic_cast<LocalAdsClient&>(world.ads());
    client.set_house_ads(load_house_ads(test::game_render_content(), errors));
    AdsConfig instant = client.config();
    instant.load_delay = 0;
    client.set_config(instant);
    world.input().set_screen_size(540, 960);
  }
  void load(const char* scene) { ASSERT_EQ(world.load_scene_now(scene), ""); }
  void frames(int n) {
    for (int i = 0; i < n; ++i) world.frame(1.0 / 60);
  }
  void tap(const char* name) {
    Object* o = world.find(name);
    ASSERT_NE(o, nullptr) << name;
    RectTransform::Rect r = o->get<RectTransform>()->screen_rect(540, 960);
    world.input().queue_press({r.x + r.w / 2, r.y + r.h / 2});
    world.frame(1.0 / 60);
  }
  LocalAdsClient& ads() { return dynamic_cast<LocalAdsClient&>(world.ads()); }
  World world;
  // Objects under which the screen's pieces are looked for; empty: every UI element.
  std::vector<std::string> roots;
};

struct ScreenCase {
  const char* name;
  std::function<void(Screen&)> reach;
};

void menu(Screen& s) {
  s.world.prefs().set_int("AssembleL", 1);
  s.load("Menu");
  s.frames(400);  // faded in, the banner asked for and shown
}

void options(Screen& s) {
  menu(s);
  s.tap("SettingsButton");
  s.frames(30);
  s.roots = {"OptionsPanel", "OptionsBar0Rail", "OptionsBar1Rail", "SettingsButton", "HouseAds"};
}

void level(Screen& s) {
  s.load("Level1");
  s.frames(400);  // the banner of the level is up
}

void game_over(Screen& s) {
  level(s);
  field_of<float>(*s.world.find_component<SystemKilling>(), "ReserveFloat") = 0;
  s.frames(400);
  s.roots = {"EndFon", "ScoreBack", "TapReset", "HouseAds"};
}

const ScreenCase kScreens[] = {
    {"menu", menu},
    {"options", options},
    {"credits",
     [](Screen& s) {
       options(s);
       s.tap("CreditsButton");
       s.frames(2);
       s.roots = {"CreditsView", "HouseAds"};
     }},
    {"start_panel",
     [](Screen& s) {
       s.world.prefs().set_int("SaveFlight", 1);
       s.load("Level1");
       s.frames(90);
       s.roots = {"StartPanel", "HouseAds"};
     }},
    {"hud", level},
    {"pause",
     [](Screen& s) {
       level(s);
       s.tap("PauseButton");
       s.frames(40);
       s.roots = {"PauseTable", "HouseAds"};
     }},
    {"game_over", game_over},
    {"result",
     [](Screen& s) {
       s.load("Level1");
       app::AutoplayOptions opts;
       ASSERT_TRUE(app::autoplay_world(s.world, opts, nullptr).finished);
       s.frames(200);  // the table and its buttons faded in
       s.roots = {"EndFon", "HouseAds"};
     }},
    {"interstitial",
     [](Screen& s) {
       level(s);
       s.ads().load_interstitial();
       s.frames(2);
       s.ads().show_interstitial();
       s.frames(30);
       s.roots = {"HouseAds"};
     }},
    {"rewarded",
     [](Screen& s) {
       level(s);
       s.ads().load_rewarded();
       s.frames(2);
       s.ads().show_rewarded();
       s.frames(30);
       s.roots = {"HouseAds"};
     }},
};

bool under_any(const Object& o, World& w, const std::vector<std::string>& roots) {
  if (roots.empty()) return true;
  for (const Object* p = &o; p; p = p->parent())
    for (const std::string& r : roots)
      if (w.find(r) == p) return true;
  return false;
}

bool takes_presses(const Object& o) {
  for (auto& c : o.components())
    if (c->enabled() && c->takes_presses()) return true;
  return false;
}

bool ancestor(const Object& a, const Object& b) {
  for (const Object* p = b.parent(); p; p = p->parent())
    if (p == &a) return true;
  return false;
}

struct Piece {
  Object* o;
  RectTransform::Rect r;
};

// The texts, the buttons and the named pictures the screen shows at w x h.
std::vector<Piece> pieces(Screen& s, float w, float h) {
  std::vector<Piece> out;
  for (RectTransform* rt : ui_draw_order(s.world)) {
    Object& o = rt->object();
    if (!o.active_in_hierarchy() || !under_any(o, s.world, s.roots)) continue;
    const float group = ui_group_alpha(o);
    const Image* img = o.get<Image>();
    const Text* txt = o.get<Text>();
    const bool shows_image = img && img->enabled() && img->color.a * group > 0.05f;
    const bool shows_text =
        txt && txt->enabled() && !txt->text.empty() && txt->color.a * group > 0.05f;
    const bool piece =
        shows_text || (shows_image && (takes_presses(o) || kNamedPictures.count(o.name()) > 0));
    if (!piece) continue;
    RectTransform::Rect r = rt->screen_rect(w, h);
    if (r.w >= 0.95f * w && r.h >= 0.95f * h) continue;                      // a backdrop
    if (r.x >= w || r.y >= h || r.x + r.w <= 0 || r.y + r.h <= 0) continue;  // off screen
    out.push_back({&o, r});
  }
  return out;
}

std::string describe(const RectTransform::Rect& r) {
  char b[96];
  std::snprintf(b, sizeof b, "[%.0f,%.0f %.0fx%.0f]", r.x, r.y, r.w, r.h);
  return b;
}

TEST(Layout, EveryScreenFitsEveryAspectWithoutOverlaps) {
  std::string why;
  Renderer* renderer = test::gl_renderer(why);
  if (!renderer) std::printf("no pictures (no OpenGL ES 3.0 context: %s)\n", why.c_str());
  for (const ScreenCase& sc : kScreens) {
    SCOPED_TRACE(sc.name);
    Screen s;
    sc.reach(s);
    if (::testing::Test::HasFatalFailure()) return;
    int seen = 0;
    for (const Aspect& a : kAspects) {
      SCOPED_TRACE(std::string(a.name) + " " + std::to_string(a.w) + "x" + std::to_string(a.h));
      const float w = static_cast<float>(a.w), h = static_cast<float>(a.h);
      s.world.input().set_screen_size(w, h);
      s.world.frame(0);  // what fits itself to the screen (the banner) does so
      std::vector<Piece> ps = pieces(s, w, h);
      seen += static_cast<int>(ps.size());
      constexpr float kSlack = 1;  // pixels
      for (const Piece& p : ps)
        EXPECT_TRUE(p.r.x >= -kSlack && p.r.y >= -kSlack && p.r.x + p.r.w <= w + kSlack &&
                    p.r.y + p.r.h <= h + kSlack)
            << p.o->path() << " " << describe(p.r) << " leaves the screen";
      for (std::size_t i = 0; i < ps.size(); ++i)
        for (std::size_t j = i + 1; j < ps.size(); ++j) {
          const Piece &p = ps[i], &q = ps[j];
          if (ancestor(*p.o, *q.o) || ancestor(*q.o, *p.o)) continue;
          const float ix = std::min(p.r.x + p.r.w, q.r.x + q.r.w) - std::max(p.r.x, q.r.x);
          const float iy = std::min(p.r.y + p.r.h, q.r.y + q.r.h) - std::max(p.r.y, q.r.y);
          EXPECT_FALSE(ix > kSlack && iy > kSlack)
              << p.o->path() << " " << describe(p.r) << " overlaps " << q.o->path() << " "
              << describe(q.r);
        }
      if (renderer) {
        renderer->reset();
        renderer->attach(s.world);
        renderer->advance(s.world, 0);
        renderer->draw(s.world, a.w, a.h);
        Pixels px = renderer->read_pixels();
        renderer->detach(s.world);
        std::string path =
            test::output_path(std::string("layout_") + sc.name + "_" + a.name + ".png");
        EXPECT_TRUE(px.write_png(path));
      }
    }
    EXPECT_GT(seen, 0) << "the screen showed nothing to check";
  }
}

}  // namespace
}  // namespace tf
