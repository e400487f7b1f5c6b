/*
 * Hands the run's component types to the registry; each class brings its own kTypeName and
 * reflect(), so a new run component needs those two members as well as an include and an add line
 * here.
 */
#include "engine/content/Registry.h"
#include "game/run/AddReserved.h"
#include "game/run/BestLabel.h"
#include "game/run/CamAnim.h"
#include "game/run/ControlAll.h"
#include "game/run/DestroyAll.h"
#include "game/run/DestroyRoom.h"
#include "game/run/Finish.h"
#include "game/run/RecordUse.h"
#include "game/run/ResetFloat.h"
#include "game/run/Stars.h"
#include "game/run/SystemKilling.h"
#include "game/run/TriggerOther.h"

namespace tf {

// Declares the run components.
void register_run_types(Registry& r) {
  r.add<SystemKilling>();
  r.add<AddReserved>();
  r.add<CamAnim>();
  r.add<TriggerOther>();
  r.add<ControlAll>();
  r.add<DestroyRoom>();
  r.add<ResetFloat>();
  r.add<DestroyAll>();
  r.add<Finish>();
  r.add<Stars>();
  r.add<RecordUse>();
  r.add<BestLabel>();
}

}  // namespace tf
