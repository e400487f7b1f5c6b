// Turns taps on the playing field into thrown balls; stops shooting for good once the end
// screen of the run ("EndFon") is showing. One per level scene.
#pragma once

#include "engine/content/Registry.h"
#include "engine/core/Assets.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/ads/adsManager.h"

namespace tf {

class Shooting : public Component {
 public:
  static constexpr const char* kTypeName = "Shooting";
  static void reflect(TypeBuilder<Shooting>& b);

  TemplateRef bullet;   // the ball template (carries Bullet, Projectile, a body, a collider)
  ObjRef endfon;        // last result of the per-frame lookup of the object named "EndFon"
  ObjRef shotPos;       // its world position and rotation are the spawn pose of every ball
  ObjRef bu;            // parent of every new ball
  bool canShot = true;  // presses make balls only while set; set at start-up, cleared by pause
  Ref<adsManager> ads;  // the scene's advertising schedule, advanced once at the end of the run

  void start() override;
  void update() override;

 private:
  // The end-of-run count has not run yet in this scene; set at start-up.
  bool canDecrease = false;
};

}  // namespace tf
