// A glass target (tagged "TapIn"): shatters once when a live ball strikes it.
#pragma once

#include "engine/content/Registry.h"
#include "engine/core/Assets.h"
#include "engine/core/Component.h"
#include "engine/core/Errors.h"
#include "engine/core/Object.h"
#include "game/tutorial/Lessons.h"

namespace tf {

class Crash : public Component {
 public:
  static constexpr const char* kTypeName = "Crash";
  static void reflect(TypeBuilder<Crash>& b);

  ObjRef Add;                           // enabled at the break
  ObjRef Effect_to;                     // shown while whole; disabled at the break
  ObjRef Effect_after;                  // enabled at the break
  TemplateRef PrefabShards;             // copied at the break, attached to the target
  Array<SoundRef> AudioSound;           // break sounds under strong gravity (|y| > 1)
  Array<SoundRef> AudioSoundNoGravity;  // break sounds under weak or no gravity (|y| < 1)
  bool LessonsBool = false;             // the break counts toward the tutorial
  Ref<Lessons> LessonsGO;               // the tutorial controller it counts for (when counting)

  // Breaks the target; later calls do nothing. A counting target's break ends by adding 1 to
  // the controller's Message.
  void Doing();

  // Turns the target by 0, 90 or 180 degrees about its own z axis.
  void start() override;

 private:
  bool LoopNon = true;  // still whole
};

}  // namespace tf
