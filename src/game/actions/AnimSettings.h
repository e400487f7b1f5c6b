// A prop that, pressed once, stops its own animation, plays a sound and optionally plays a
// clip on another object.
#pragma once

#include "engine/content/Registry.h"
#include "engine/core/Assets.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace tf {

class AnimSettings : public Component {
 public:
  static constexpr const char* kTypeName = "AnimSettings";
  static void reflect(TypeBuilder<AnimSettings>& b);

  bool AnimNew = false;  // also play AnimPlay on ObjParent
  AnimClipRef AnimPlay;  // the clip whose name ObjParent's animation plays
  ObjRef ObjParent;      // carries the animation component that plays AnimPlay
  SoundRef Sound;        // played once at the press

  // The press; only the first counts.
  void Doing();

  void on_press() override;

 private:
  bool One = true;  // the press has not happened yet
};

}  // namespace tf
