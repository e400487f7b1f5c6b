// The music keeper: keeps its object (the background music) alive across scene loads and
// makes sure there is only one. When created, it becomes the world's keeper `ds` unless a keeper
// still exists; then it removes its own object instead, and the references of the new scene
// that pointed at that object (the level's or menu's music) are handed to the surviving keeper's
// object, so the music goes on without a restart and every switch and fade still reaches it.
// The keeper never starts, stops or changes the music's clip or volume; on every scene load
// (each keeper's creation, the surviving one's included) it applies the stored music switch
// "MusicVoulme" to the surviving music: 1 mutes it, 0 unmutes it, anything else or no key
// leaves it alone.
#pragma once

#include "engine/content/Registry.h"
#include "engine/core/Component.h"

namespace tf {

class DontDestroyOnLoad : public Component {
 public:
  static constexpr const char* kTypeName = "DontDestroyOnLoad";
  static void reflect(TypeBuilder<DontDestroyOnLoad>& b);

  // The shared keeper, one per world (World::shared).
  struct Keeper {
    Ref<DontDestroyOnLoad> ds;
  };
  static DontDestroyOnLoad* ds(World& w);

  void awake() override;

 private:
  static void apply_stored_music(World& w, Object& music);
};

}  // namespace tf
