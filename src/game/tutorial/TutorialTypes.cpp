#include "engine/content/Registry.h"
#include "game/tutorial/Lessons.h"

namespace tf {

// Declares the tutorial components.
void register_tutorial_types(Registry& r) { r.add<Lessons>(); }

}  // namespace tf
