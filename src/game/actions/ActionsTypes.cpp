/*
 * Adds the player-action components to a registry. register_game_types calls this function, and
 * all_types thereby includes these components among the types that content files may name. A new
 * action component needs both its include and its add line here before content can use it by way
 * of that registry.
 */
#include "engine/content/Registry.h"
#include "game/actions/AnimSettings.h"
#include "game/actions/Badly.h"
#include "game/actions/Bullet.h"
#include "game/actions/Crash.h"
#include "game/actions/CrashBox.h"
#include "game/actions/FireFlareControl.h"
#include "game/actions/Force.h"
#include "game/actions/ForceExplosion.h"
#include "game/actions/NonGravity.h"
#include "game/actions/Projectile.h"
#include "game/actions/RopeSett.h"
#include "game/actions/ScaleBox.h"
#include "game/actions/ShardFlight.h"
#include "game/actions/Shooting.h"
#include "game/actions/ShrinkAway.h"
#include "game/actions/SparkleBurst.h"

namespace tf {

// Declares the actions components.
void register_actions_types(Registry& r) {
  r.add<Shooting>();
  r.add<Bullet>();
  r.add<Projectile>();
  r.add<Crash>();
  r.add<CrashBox>();
  r.add<Badly>();
  r.add<Force>();
  r.add<ScaleBox>();
  r.add<RopeSett>();
  r.add<NonGravity>();
  r.add<ForceExplosion>();
  r.add<AnimSettings>();
  r.add<FireFlareControl>();
  r.add<ShrinkAway>();
  r.add<ShardFlight>();
  r.add<SparkleBurst>();
}

}  // namespace tf
