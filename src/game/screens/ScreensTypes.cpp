#include "engine/content/Registry.h"

namespace tf {

// Declares the screens components.
void register_screens_types(Registry& r) { (void)r; }

}  // namespace tf
