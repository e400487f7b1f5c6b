// Wires the house-ad client of a world to the content: its configuration
// (content/ads_client.json) with the command line's overrides, and the house ads.
#pragma once

#include <cstdio>
#include <optional>

namespace tf {
class World;
class Content;
}  // namespace tf

namespace tf::app {

struct AdsOverrides {
  std::optional<double> load_delay;  // --ad-load-delay SECONDS
  bool fail = false;                 // --ad-fail: every load fails
};

// Gives `world` a house-ad client configured from `content`. Errors in the advertising content
// go to `err` ("file: /pointer: what") and the defaults stand in for what they spoil.
void setup_ads(World& world, const Content& content, const AdsOverrides& o, std::FILE* err);

}  // namespace tf::app
