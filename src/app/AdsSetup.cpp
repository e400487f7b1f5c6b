/*
 * Loads the ad configuration and house ads, prints the errors of both as warnings, then hands the
 * world a filled client.
 */
#include "app/AdsSetup.h"

#include <memory>
#include <string>
#include <vector>

#include "engine/content/Content.h"
#include "engine/content/HouseAds.h"
#include "engine/core/World.h"
#include "engine/world/LocalAdsClient.h"

namespace tf::app {

void setup_ads(World& world, const Content& content, const AdsOverrides& o, std::FILE* err) {
  std::vector<std::string> errors;
  AdsConfig config = load_ads_config(content, errors);
  if (o.load_delay) config.load_delay = *o.load_delay;
  // Only ever turns failing on; without the flag the configuration's own value stays.
  if (o.fail) config.fail_loads = true;
  std::vector<HouseAd> ads = load_house_ads(content, errors);
  for (const std::string& e : errors)
    if (err) std::fprintf(err, "tapflight: warning: %s\n", e.c_str());
  auto client = std::make_unique<LocalAdsClient>(world, config);
  // Must precede the move below, which leaves `client` null.
  client->set_house_ads(std::move(ads));
  world.set_ads(std::move(client));
}

}  // namespace tf::app
