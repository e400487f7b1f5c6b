#include "engine/content/Registry.h"

namespace tf {

// Declares the actions components.
void register_actions_types(Registry& r) { (void)r; }

}  // namespace tf
