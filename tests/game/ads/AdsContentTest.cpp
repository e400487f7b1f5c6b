// The advertising schedule in the game's own scenes: every scene with a schedule wires it as
// the game expects, and the house-ad banner's strip holds nothing the player must press.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/content/HouseAds.h"
#include "engine/platform/PrefStore.h"
#include "engine/ui/Ui.h"
#include "game/actions/Shooting.h"
#include "game/ads/ButtonAd.h"
#include "game/ads/adsManager.h"
#include "game/menu/BaseOpen.h"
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
    for (auto [w, h] :
         {std::pair{540.0f, 960.0f}, std::pair{720.0f, 1600.0f}, std::pair{1536.0f, 2048.0f}}) {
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

// "Level3" -> "Level 3", as the promotions name a level.
std::string label_of(const std::string& scene) {
  std::size_t digits = scene.find_first_of("0123456789");
  return digits == std::string::npos || digits == 0
             ? scene
             : scene.substr(0, digits) + " " + scene.substr(digits);
}

TEST(AdsContent, PromotionsTellThePlayersRealProgressAndLeadToWhatTheyPromise) {
  // The levels in progress order, as the menu's level buttons name them.
  TestWorld t(game_content());
  t.load("Menu");
  std::vector<std::string> levels;
  for (BaseOpen* b : t.world.find_components<BaseOpen>())
    if (!b->ThisBase) levels = b->LevelsListName.items();
  ASSERT_GE(levels.size(), 2u);
  std::vector<std::string> errors;
  const std::vector<HouseAd> ads = load_house_ads(game_content(), errors);
  ASSERT_TRUE(errors.empty()) << errors.front();
  int level_ads = 0;
  // Progress p: levels 0..p open, those below p finished; p past the last: the game finished.
  for (std::size_t p = 0; p <= levels.size(); ++p) {
    SCOPED_TRACE("progress " + std::to_string(p));
    MemoryPrefs prefs;
    prefs.set_int("AssembleL", static_cast<int32_t>(p));
    for (std::size_t i = 0; i < p; ++i) prefs.set_int(levels[i] + "Stars", 2);
    for (const HouseAd& ad : ads) {
      if (!house_ad_applies(ad, prefs)) continue;
      SCOPED_TRACE(ad.file);
      const std::string words = ad.title + " " + ad.text;
      for (std::size_t i = 0; i < levels.size(); ++i) {
        const std::string label = label_of(levels[i]) + " ";
        if ((words + " ").find(label) != std::string::npos) {
          EXPECT_LE(i, p) << "names a locked level";
        }
      }
      const bool announces = words.find("is open") != std::string::npos ||
                             words.find("next level") != std::string::npos ||
                             words.find("waits") != std::string::npos;
      if (p == levels.size()) {
        EXPECT_FALSE(announces) << "a finished game is told of a level waiting";
      }
      if (!announces) continue;
      // It leads to the level it names: open, not yet finished.
      ASSERT_FALSE(ad.goes_to.empty()) << "its action does not lead to the level";
      auto at = std::find(levels.begin(), levels.end(), ad.goes_to);
      ASSERT_NE(at, levels.end());
      EXPECT_EQ(static_cast<std::size_t>(at - levels.begin()), p);
      EXPECT_FALSE(prefs.has_key(ad.goes_to + "Stars"));
      EXPECT_NE(ad.title.find(label_of(ad.goes_to)), std::string::npos);
      ++level_ads;
    }
  }
  EXPECT_GE(level_ads, static_cast<int>(levels.size()) - 1);  // every level after the first
}

}  // namespace
}  // namespace tf::test
