// Declares every engine component type in a registry.
#pragma once

namespace tf {
class Registry;
void register_engine_types(Registry& r);
}  // namespace tf
