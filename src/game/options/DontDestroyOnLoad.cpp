/*
 * Keeps one music object across scene loads: the first instance to wake becomes the shared keeper,
 * and a later one hands its references over and is destroyed.
 */
#include "game/options/DontDestroyOnLoad.h"

#include "engine/audio/SoundSource.h"
#include "engine/core/World.h"
#include "engine/platform/PrefStore.h"

namespace tf {

void DontDestroyOnLoad::reflect(TypeBuilder<DontDestroyOnLoad>&) {}

DontDestroyOnLoad* DontDestroyOnLoad::ds(World& w) { return w.shared<Keeper>().ds.get(); }

void DontDestroyOnLoad::awake() {
  Ref<DontDestroyOnLoad>& keeper = world().shared<Keeper>().ds;
  Object* music = &object();
  if (DontDestroyOnLoad* k = keeper.get(); k && k != this) {
    // Must come before the destroy, so that references to this object already point at the
    // keeper's.
    world().retarget_references(object(), k->object());
    world().destroy(object());
    music = &k->object();
  } else {
    keeper = Ref<DontDestroyOnLoad>(this);
  }
  object().set_survives_loads(true);
  apply_stored_music(world(), *music);
}

void DontDestroyOnLoad::apply_stored_music(World& w, Object& music) {
  const Prefs& prefs = w.prefs();
  SoundSource* source = music.get<SoundSource>();
  if (!source || !prefs.has_key("MusicVoulme")) return;
  int32_t off = prefs.get_int("MusicVoulme");
  // A stored 1 mutes and 0 unmutes; other numbers leave the source as it is.
  if (off == 0 || off == 1) source->mute = off == 1;
}

}  // namespace tf
