// Plays one clip of `SFX_list`, picked with the world's seeded random source (each equally
// likely), on the sound source of its own object when the object starts. An empty list plays
// nothing.
#pragma once

#include "engine/audio/SoundSource.h"
#include "engine/content/Registry.h"
#include "engine/core/Assets.h"
#include "engine/core/Component.h"

namespace tf {

class SFX_Randomly : public Component {
 public:
  static constexpr const char* kTypeName = "SFX_Randomly";
  static void reflect(TypeBuilder<SFX_Randomly>& b);

  Array<SoundRef> SFX_list;  // the clips to pick from

  void start() override;

 private:
  Ref<SoundSource> as_;  // the source on this object, taken at start-up
};

}  // namespace tf
