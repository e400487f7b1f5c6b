/*
 * Each frame first handles a press, which creates, parents and tags a ball, and then looks for the
 * end screen. Once that screen is active, shooting is switched off and the advertising counters
 * are stored, guarded by a flag that start-up sets again. The ball's aim and speed are not set
 * here; Projectile does that in its own start-up.
 */
#include "game/actions/Shooting.h"

#include "engine/core/World.h"
#include "engine/platform/PrefStore.h"
#include "game/actions/ActionsSupport.h"
#include "game/actions/Bullet.h"

namespace tf {

void Shooting::reflect(TypeBuilder<Shooting>& b) {
  b.field("bullet", &Shooting::bullet,
          "the ball template (carries Bullet, Projectile, a body, a collider)")
      .state("endfon", &Shooting::endfon,
             "last result of the per-frame lookup of the object named \"EndFon\"")
      .field("shotPos", &Shooting::shotPos,
             "its world position and rotation are the spawn pose of every ball")
      .field("bu", &Shooting::bu, "parent of every new ball")
      .state("canShot", &Shooting::canShot,
             "presses make balls only while set; set at start-up, cleared by pause")
      .field("ads", &Shooting::ads,
             "the scene's advertising schedule, advanced once at the end of the run")
      .state("canDecrease", &Shooting::canDecrease,
             "the end-of-run count has not run yet in this scene");
}

void Shooting::start() {
  canShot = true;
  canDecrease = true;
}

void Shooting::update() {
  Input& in = world().input();
  // Handled before the end-screen lookup, so a press in the frame that first finds the screen
  // active can still throw a ball.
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
  // An end screen that exists but is inactive, itself or through a parent, does not end the run.
  if (e && e->active_in_hierarchy()) {
    canShot = false;
    // The end-of-run count: advances the rewarded counter and stores both counters, once per
    // scene however long the end screen stays.
    if (canDecrease) {
      adsManager& a = *ads;
      // Counts down by one per finished run, for example from 3 to 2; the other counter is stored
      // as it stands.
      a.rewardADtime -= 1;
      Prefs& prefs = world().prefs();
      prefs.set_int("rewardADtime", a.rewardADtime);
      prefs.set_int("showIntersititalAdTime", a.showIntersititalAdTime);
      // Cleared after the writes; later frames with the screen still showing skip the block.
      canDecrease = false;
    }
  }
}

}  // namespace tf
