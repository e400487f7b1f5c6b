// Mutes the sound source on its own object while sound effects are switched off: every frame
// the stored "SFXVoulme" (missing: 0) is read from memory; 0 unmutes the source, 1 mutes it,
// any other value leaves its mute as it is. It keeps the world's effects switch in line with
// the store too (apply_effects_switch), which silences every effect, whatever source plays
// it, from its first sample.
#pragma once

#include "engine/audio/SoundSource.h"
#include "engine/content/Registry.h"
#include "engine/core/Component.h"

namespace tf {

class SfxMuter : public Component {
 public:
  static constexpr const char* kTypeName = "SfxMuter";
  static void reflect(TypeBuilder<SfxMuter>& b);

  void start() override;
  void update() override;

 private:
  Ref<SoundSource> aus;  // the source on this object, taken at start-up
};

}  // namespace tf
