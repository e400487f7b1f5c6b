// Declares the component types of the engine's systems (camera, mesh, physics, UI, audio,
// animation) in a registry. register_engine_types (engine/Engine.h) adds the world layer's own.
#pragma once

namespace tf {

class Registry;
void register_system_types(Registry& r);

}  // namespace tf
