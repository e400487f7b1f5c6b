/*
 * Registers the system component types and then AdsPress with the given registry.
 */
#include "engine/Engine.h"

#include "engine/content/EngineTypes.h"
#include "engine/content/Registry.h"
#include "engine/world/AdsPress.h"

namespace tf {

void register_engine_types(Registry& r) {
  register_system_types(r);
  r.add<AdsPress>();
}

}  // namespace tf
