// The advertising schedule in the game's own scenes: every scene with a schedule wires it as
// the game expects, and the house-ad banner's strip holds nothing the player must press.
#include <gtest/gtest.h>

#include <string>

#include "engine/ui/Ui.h"
#include "game/actions/Shooting.h"
#include "game/ads/ButtonAd.h"
#include "game/ads/adsManager.h"
#include "game/screens/PauseGame.h"
#include "support/AdsSupport.h"
#include "support/TestWorld.h"

namespace tf::test {
namespace {

bool overlaps(const RectTransform::Rect& a, const RectTransform::Rect& b) {
  return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

bool under(const Object& o, const Object& root) {
  for (const Object* p = &o; p; p = p->parent())
    if (p == &root) return true;
  return false;
}

TEST(AdsContent, EverySceneWithAScheduleLeavesTheBannerStripFreeAndBindsItsRestarts) {
  int schedules = 0;
  for (const auto& [scene, file] : game_content().scenes()) {
    TestWorld t(game_content());
    t.load(scene);
    adsManager* am = t.world.find_component<adsManager>();
    if (!am) continue;
    SCOPED_TRACE(scene);
    ++schedules;
    EXPECT_EQ(t.world.find_components<adsManager>().size(), 1u);
    if (Shooting* s = t.world.find_component<Shooting>()) {
      EXPECT_EQ(s->ads.get(), am) << "Shooting.ads is the scene's schedule";
    }

    AdsConfig instant;
    instant.load_delay = 0;
    house_ads(t.world).set_config(instant);
    t.world.ads().request_banner(am->isMenu ? BannerPlacement::Menu : BannerPlacement::Gameplay);
    Object& banner = *t.world.find("Banner");
    ASSERT_TRUE(banner.active_in_hierarchy());
    // A phone, a tall phone, a tablet.
    for (auto [w, h] : {std::pair{540.0f, 960.0f}, std::pair{720.0f, 1600.0f},
                        std::pair{1536.0f, 2048.0f}}) {
      SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
      t.world.input().set_screen_size(w, h);
      t.world.frame(0);  // the banner fits itself to the screen
      RectTransform::Rect strip = banner.get<RectTransform>()->screen_rect(w, h);
      for (Object* o : t.world.objects()) {
        if (under(*o, *banner.parent())) continue;
        RectTransform* r = o->get<RectTransform>();
        bool takes = false;
        for (auto& c : o->components()) takes = takes || c->takes_presses();
        if (!r || !takes) continue;
        RectTransform::Rect rr = r->screen_rect(w, h);
        if (rr.w >= w && rr.h >= h) continue;  // a whole-screen press area is reachable elsewhere
        EXPECT_FALSE(overlaps(rr, strip)) << o->path() << " lies under the banner";
      }
    }

    // The level screens' restart buttons reload the scene and lower the interstitial counter.
    if (!am->isMenu)
      for (const char* name : {"ResultRestart", "Restart", "TapReset", "StartNew"}) {
        SCOPED_TRACE(name);
        Object& o = t.obj(name);
        ASSERT_NE(o.get<PauseGame>(), nullptr);
        EXPECT_TRUE(o.get<PauseGame>()->DefaultGo);
        EXPECT_EQ(o.get<PauseGame>()->NameLevel, scene);
        Button* b = o.get<Button>();
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->component, "ButtonAd");
        EXPECT_EQ(b->operation, "DecreaseAppearTime");
        EXPECT_EQ(b->target->get<ButtonAd>()->ads.get(), am);
      }
    EXPECT_TRUE(t.errors.empty()) << t.errors.front();
  }
  EXPECT_GE(schedules, 1);
}

}  // namespace
}  // namespace tf::test
