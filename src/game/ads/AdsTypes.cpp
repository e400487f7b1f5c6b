#include "engine/content/Registry.h"
#include "game/ads/ButtonAd.h"
#include "game/ads/adsManager.h"

namespace tf {

// Declares the advertising components.
void register_ads_types(Registry& r) {
  r.add<adsManager>();
  r.add<ButtonAd>();
}

}  // namespace tf
