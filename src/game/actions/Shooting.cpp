#include "game/actions/Shooting.h"

#include "engine/core/World.h"
#include "game/actions/ActionsSupport.h"
#include "game/actions/Bullet.h"

namespace tf {

void Shooting::reflect(TypeBuilder<Shooting>& b) {
  b.field("bullet", &Shooting::bullet)
      .state("endfon", &Shooting::endfon)
      .field("shotPos", &Shooting::shotPos)
      .field("bu", &Shooting::bu)
      .state("canShot", &Shooting::canShot);
}

void Shooting::start() { canShot = true; }

void Shooting::update() {
  Input& in = world().input();
  if (in.pressed_this_frame() && canShot) {
    // A press on a UI element throws nothing and skips this frame's end-screen lookup.
    if (in.pointer_over_ui()) return;
    Object& parent = *bu;
    Object* ball = world().instantiate(bullet, shotPos->position(), shotPos->rotation());
    ball->set_parent(&parent, true);
    ball->set_tag("InsProjectile");
    component_of<Bullet>(*ball).des = true;
  }
  Object* e = world().find("EndFon");
  endfon = e;
  if (e && e->active_in_hierarchy()) canShot = false;
}

}  // namespace tf
