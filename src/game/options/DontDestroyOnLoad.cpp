/*
 * Settles in `awake` which instance is the world's keeper, through the reference shared in
 * `Keeper`.
 */
#include "game/options/DontDestroyOnLoad.h"

#include "engine/core/World.h"

namespace tf {

void DontDestroyOnLoad::reflect(TypeBuilder<DontDestroyOnLoad>&) {}

DontDestroyOnLoad* DontDestroyOnLoad::ds(World& w) { return w.shared<Keeper>().ds.get(); }

void DontDestroyOnLoad::awake() {
  Ref<DontDestroyOnLoad>& keeper = world().shared<Keeper>().ds;
  if (DontDestroyOnLoad* k = keeper.get(); k && k != this) {
    // References move before the object is destroyed, so none of them is left pointing at the
    // removed one.
    world().retarget_references(object(), k->object());
    world().destroy(object());
  } else {
    keeper = Ref<DontDestroyOnLoad>(this);
  }
  object().set_survives_loads(true);
}

}  // namespace tf
