// The menu's opening fade. Every frame until it has ended: while the menu music's volume is
// below 1 it gains 0.02 of volume, never past 1, and the cover loses 0.02 of alpha (red, green
// and blue kept); the first frame that finds the music at 1 or above sets `Stop` and disables
// this object. The fade counts frames, so its length follows the frame rate.
#pragma once

#include "engine/audio/SoundSource.h"
#include "engine/content/Registry.h"
#include "engine/core/Component.h"
#include "engine/ui/Ui.h"

namespace tf {

class OpenWorld : public Component {
 public:
  static constexpr const char* kTypeName = "OpenWorld";
  static void reflect(TypeBuilder<OpenWorld>& b);

  Ref<SoundSource> Music;  // the menu music
  Ref<Image> Fon;          // the cover, opaque at the start

  void update() override;

 private:
  bool Stop = false;  // the fade has ended
};

}  // namespace tf
