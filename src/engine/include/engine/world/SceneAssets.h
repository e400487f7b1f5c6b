// The assets a scene can draw or play from its load on, so backends prepare them before its
// frames need them: the sprites, sounds and text contents named by the fields of the scene's
// objects (active or not) and of every template those fields reach, transitively (the balls,
// shards and screens the scene copies later). Fields are found through the registry's
// declarations (SpriteRef, SoundRef, TemplateRef and arrays of them; Text's text), so a new
// component type needs nothing here.
#pragma once

#include <cstdint>
#include <set>
#include <string>

namespace tf {

class World;

struct SceneAssets {
  std::set<std::string> sprites;  // paths relative to the content directory
  std::set<std::string> sounds;
  std::set<std::string> texts;  // contents of the texts (either face)
};

// Walks the world's objects and the templates their fields name.
SceneAssets scene_assets(World& world);

// Moves on whenever the world's scene builder builds a scene (one more load, reloads of the
// same scene included); 0 while none was built. Backends prepare a scene's assets when it
// changes.
uint64_t scenes_built(const World& world);

}  // namespace tf
