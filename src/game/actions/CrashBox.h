// A breakable box: shatters once, either when a hazard body runs into it or, when
// `ExplosionNoCollider` is set, when the player presses on it.
#pragma once

#include "engine/content/Registry.h"
#include "engine/core/Assets.h"
#include "engine/core/Component.h"
#include "engine/core/Errors.h"
#include "engine/core/Object.h"

namespace tf {

class CrashBox : public Component {
 public:
  static constexpr const char* kTypeName = "CrashBox";
  static void reflect(TypeBuilder<CrashBox>& b);

  bool ExplosionNoCollider =
      false;                      // true: breaks on a press, ignores contacts; false: the reverse
  bool NoRotationRandom = false;  // true: no random turn at start-up
  ObjRef Effect_to;               // disabled at the break
  ObjRef Effect_after;            // enabled at the break
  ObjRef PrefabShards;            // shards placed in the scene (inactive); enabled at the break
  Array<SoundRef> AudioSound;     // break sounds under strong gravity (|y| > 1)
  Array<SoundRef> AudioSoundNoGravity;  // break sounds under weak or no gravity (|y| < 1)

  void start() override;
  void on_collision_enter(Object& other) override;
  void on_press() override;

 private:
  void DoingAll();

  bool LoopNon = true;  // still whole
};

}  // namespace tf
