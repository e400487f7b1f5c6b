/*
 * Takes the distance key and the progress index from the level's Finish, so the marker reads the
 * same preferences that the finish writes.
 */
#include "game/run/RecordUse.h"

#include "engine/core/World.h"
#include "engine/platform/PrefStore.h"
#include "game/common/Lookup.h"
#include "game/run/Finish.h"

namespace tf {

void RecordUse::reflect(TypeBuilder<RecordUse>& b) {
  b.field("FinishObj", &RecordUse::FinishObj, "the object carrying the level's Finish")
      .state("Distance", &RecordUse::Distance, "stored best distance")
      .field("Sprite", &RecordUse::Sprite, "the marker's visible part");
}

void RecordUse::awake() {
  const Finish& finish = component_of<Finish>(FinishObj);
  Prefs& prefs = world().prefs();
  Distance = prefs.get_int(finish.AssembleName);
  Vec3 p = object().position();
  // The stored number is an unshifted z: 750 puts the marker at z 750, with x and y kept. This
  // relies on running before ResetFloat moves the rooms.
  p.z = static_cast<float>(Distance);
  object().set_position(p);
  // A level finished before shows no marker (and the marker never starts).
  if (prefs.get_int("AssembleL") >= finish.NewAssembleL) object().set_active(false);
}

void RecordUse::start() {
  start_routine("iStart", Routine().wait(7).then([this] { Sprite->set_active(true); }));
}

}  // namespace tf
