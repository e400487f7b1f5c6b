/*
 * Passes a press on an ad's element to the world's ads client, with the action name choosing what
 * happens.
 */
#include "engine/world/AdsPress.h"

#include "engine/core/World.h"
#include "engine/world/LocalAdsClient.h"

namespace tf {

void AdsPress::reflect(TypeBuilder<AdsPress>& b) {
  b.field("action", &AdsPress::action, "what a press does to the advertisement shown")
      .choices({{"\"banner\"", "a press on the banner"},
                {"\"close\"", "closes it"},
                {"\"banner_action\"", "the banner's call to action"},
                {"\"screen_action\"", "the full-screen ad's call to action"}});
}

void AdsPress::on_press() {
  // With an ads client of another type the cast gives null and the press does nothing.
  if (auto* client = dynamic_cast<LocalAdsClient*>(&world().ads())) client->press(action);
}

}  // namespace tf
