// The player's saved preferences in the browser: one record in IndexedDB (database
// "tapflight", store "prefs", key "prefs"), read by the page before the game starts and
// written whole, one transaction per commit, so closing the tab mid-write keeps the old record.
#pragma once

#include <memory>

#include "engine/platform/PrefStore.h"

namespace tf {

// The store over the record the page loaded (empty when there was none).
std::unique_ptr<Prefs> make_web_prefs();

}  // namespace tf
