/*
 * Forwards a press, with the configured action, to the world's ads client if that is a
 * LocalAdsClient; otherwise does nothing.
 */
#include "engine/platform/AdsPress.h"

#include "engine/core/World.h"
#include "engine/platform/LocalAdsClient.h"

namespace tf {

void AdsPress::reflect(TypeBuilder<AdsPress>& b) { b.field("action", &AdsPress::action); }

void AdsPress::on_press() {
  if (auto* client = dynamic_cast<LocalAdsClient*>(&world().ads())) client->press(action);
}

void register_platform_types(Registry& r) { r.add<AdsPress>(); }

}  // namespace tf
