/*
 * Decides what a ball does on contact by the struck object's tag: glass breaks through
 * Crash::Doing, a hazard goes through strike_hazard, and static geometry only moves the ball under
 * the recycle object. `can` limits a ball to one target or hazard, and `des` lets update request
 * its removal.
 */
#include "game/actions/Bullet.h"

#include "engine/core/Math.h"
#include "engine/core/World.h"
#include "game/actions/ActionsSupport.h"
#include "game/actions/Crash.h"
#include "game/actions/Force.h"

namespace tf {

void Bullet::reflect(TypeBuilder<Bullet>& b) {
  b.state("can", &Bullet::can, "may still break a target or set off a hazard")
      .field("badlyEffect", &Bullet::badlyEffect,
             "hit effect templates for hazards; one is picked at random per strike")
      .field("GlassDestructionSFX", &Bullet::GlassDestructionSFX,
             "sound effect object spawned at a struck hazard")
      .state("recycle", &Bullet::recycle, "replaced at start-up by the object tagged \"Recycle\"")
      .state("des", &Bullet::des, "the lifetime runs")
      .op("dess", &Bullet::dess);
}

void Bullet::dess() { des = true; }

void Bullet::start() { recycle = world().find_with_tag("Recycle"); }

void Bullet::update() {
  // Every frame asks again; an earlier request is never postponed by a later one.
  if (des) world().destroy(object(), kLifetime);
}

void Bullet::on_collision_enter(Object& other) {
  if (other.compare_tag("TapIn")) {
    // A spent ball leaves glass whole and keeps its parent.
    if (!can) return;
    object().set_parent(&*recycle, true);
    component_of<Crash>(other).Doing();
    can = false;
  } else if (other.compare_tag("Mesh")) {
    // `can` is untouched, so a ball that hits geometry first may still break something afterwards.
    object().set_parent(&*recycle, true);
  } else if (other.compare_tag("Badly")) {
    if (can) strike_hazard(other);
  }
}

void Bullet::strike_hazard(Object& hazard) {
  World& w = world();
  object().set_parent(&*recycle, true);
  component_of<Force>(hazard).badly();
  const Vec3 at = hazard.position();
  const int pick = w.random().range(0, static_cast<int>(badlyEffect.size()));
  Object* effect = w.instantiate(badlyEffect.at(pick), at, Quat{});
  w.destroy(*effect, kEffectLifetime);
  Object* sfx = w.instantiate(GlassDestructionSFX, at, Quat{});
  w.destroy(*sfx, kEffectLifetime);
  // The hazard goes after 0.4 s, while the effect and sound copies made at its position are kept
  // for 6 s.
  w.destroy(hazard, kHazardDelay);
  can = false;
}

}  // namespace tf
