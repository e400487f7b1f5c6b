#include "engine/content/Registry.h"

namespace tf {

// Declares the run components.
void register_run_types(Registry& r) { (void)r; }

}  // namespace tf
