// The house ads as a player sees them over the first level: the banner across the bottom of
// the screen under the HUD's buttons, then an interstitial over everything.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "engine/content/Content.h"
#include "engine/content/HouseAds.h"
#include "engine/core/World.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Ui.h"
#include "engine/world/LocalAdsClient.h"
#include "engine/world/SceneBuilder.h"
#include "game/GameTypes.h"
#include "support/RenderHarness.h"

namespace tf {
namespace {

constexpr int kW = 540, kH = 960;

int distance(std::array<uint8_t, 4> p, const Color& c) {
  return std::abs(p[0] - static_cast<int>(c.r * 255)) +
         std::abs(p[1] - static_cast<int>(c.g * 255)) +
         std::abs(p[2] - static_cast<int>(c.b * 255));
}

TEST(AdsScreenshot, BannerAtTheBottomThenAnInterstitialOverEverything) {
  TF_REQUIRE_RENDERER(r);
  Content content(TF_GAME_CONTENT_DIR, all_types());
  World world;
  attach_content(world, content);
  std::vector<std::string> errors;
  auto& client = dynamic_cast<LocalAdsClient&>(world.ads());
  client.set_house_ads(load_house_ads(content, errors));
  ASSERT_TRUE(errors.empty()) << errors.front();
  world.input().set_screen_size(kW, kH);
  ASSERT_EQ(world.load_scene_now("Level1"), "");
  r->attach(world);
  auto run = [&](int frames) {
    for (int i = 0; i < frames; ++i) {
      world.frame(1.0 / 60.0);
      if (!world.on_hold()) r->advance(world, 1.0 / 60.0);
    }
  };
  run(400);  // the schedule asks for the banner 5 s in; it loads a second later
  ASSERT_TRUE(client.banner_shown());

  r->draw(world, kW, kH);
  Pixels banner = r->read_pixels();
  std::string banner_path = test::output_path("ads_banner.png");
  ASSERT_TRUE(banner.write_png(banner_path));
  std::printf("banner over Level1: %s\n", banner_path.c_str());
  Object& b = *world.find("Banner");
  RectTransform::Rect br = b.get<RectTransform>()->screen_rect(kW, kH);
  EXPECT_NEAR(br.h, kW * 50.0f / 320.0f, 0.5f);
  const Color bg = b.get<Image>()->color;
  // The banner's own colour just above the screen's bottom edge, left of centre (between the
  // badge and the title), and the level's picture right above the strip.
  EXPECT_LT(distance(banner.at(kW / 2 - 40, 4), bg), 12);
  EXPECT_GT(distance(banner.at(kW / 2, static_cast<int>(br.h) + 30), bg), 40);

  // An interstitial: loaded already (the schedule asked 5 s in); shown over the HUD.
  ASSERT_TRUE(client.interstitial_ready());
  client.show_interstitial();
  ASSERT_TRUE(world.on_hold());
  run(30);
  r->draw(world, kW, kH);
  Pixels inter = r->read_pixels();
  r->detach(world);
  std::string inter_path = test::output_path("ads_interstitial.png");
  ASSERT_TRUE(inter.write_png(inter_path));
  std::printf("interstitial over Level1: %s\n", inter_path.c_str());
  const Color ibg = world.find("Interstitial")->get<Image>()->color;
  // Its background covers the corners, where the HUD's pause button and the banner were.
  EXPECT_LT(distance(inter.at(20, kH - 200), ibg), 12);
  EXPECT_LT(distance(inter.at(kW - 20, 20), ibg), 12);
  EXPECT_LT(distance(inter.at(100, kH - 100), ibg), 12);
}

}  // namespace
}  // namespace tf
