// A prop that, pressed once, swaps an effect for an explosion and frees its body.
#pragma once

#include "engine/content/Registry.h"
#include "engine/core/Assets.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace tf {

class ForceExplosion : public Component {
 public:
  static constexpr const char* kTypeName = "ForceExplosion";
  static void reflect(TypeBuilder<ForceExplosion>& b);

  ObjRef Explosion;    // enabled at the press
  ObjRef Effector;     // disabled at the press
  SoundRef AudioList;  // played once at the press

  void on_press() override;

 private:
  void OnTouchDown();

  bool Stop = false;  // the press has happened
};

}  // namespace tf
