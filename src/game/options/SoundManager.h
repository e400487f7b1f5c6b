// The music switch and the sound-effects switch of the options (0 on, 1 off). At start-up each
// takes the stored "MusicVoulme" / "SFXVoulme" when the store holds 0 or 1 there (else it keeps
// the designer's value) and shows its sprite, so a relaunch shows what the player chose.
// - Every frame the music source `musicS` is muted while `MusicVoulme` is 1 and unmuted while
//   it is 0 (any other value leaves it alone), so the switch wins over any other mute.
// - `muteMusic` toggles `MusicVoulme` and stores it under "MusicVoulme"; `muteSFX` toggles
//   `SFXVoulme` and stores it under "SFXVoulme", which every SfxMuter obeys. Switching the
//   effects on also turns `SFXIMAGE` pure green, for good.
#pragma once

#include <cstdint>

#include "engine/audio/SoundSource.h"
#include "engine/content/Registry.h"
#include "engine/core/Assets.h"
#include "engine/core/Component.h"
#include "engine/ui/Ui.h"

namespace tf {

class SoundManager : public Component {
 public:
  static constexpr const char* kTypeName = "SoundManager";
  static void reflect(TypeBuilder<SoundManager>& b);

  int32_t MusicVoulme = 0;  // 0 music on, 1 off
  int32_t SFXVoulme = 0;    // 0 effects on, 1 off
  Ref<SoundSource> musicS;  // the music the switch mutes
  Ref<Image> SFXIMAGE;      // the effects button's image; may be empty
  Ref<Image> MUSICIMAGE;    // the music button's image; may be empty
  SpriteRef offSFX, onSFX;
  SpriteRef offMUSIC, onMUSIC;

  // Press handlers, bound to the two buttons.
  void muteMusic();
  void muteSFX();

  void start() override;
  void update() override;
};

}  // namespace tf
