// Two menu pieces in one class, chosen by flags:
// - the sound switch (`ThisSound`): a press on its object turns all sound on or off through the
//   world's global audio pause, shows `SpriteSyes` or `SpriteSno` on `RectSound` and stores the
//   state under "SoundActive" (1 on, 0 off; missing means on). Start-up applies the stored state.
// - the distance total (`ThisDistance`): at start-up adds up the stored values of the first
//   `ScoreArray` keys of `ArrayDist` (missing keys count 0), shows the sum in `Distance` and
//   stores it under "AllDistance".
#pragma once

#include <cstdint>
#include <string>

#include "engine/content/Registry.h"
#include "engine/core/Assets.h"
#include "engine/core/Component.h"
#include "engine/ui/Ui.h"

namespace tf {

class DownInterface : public Component {
 public:
  static constexpr const char* kTypeName = "DownInterface";
  static void reflect(TypeBuilder<DownInterface>& b);

  bool ThisSound = false;        // acts as the sound switch
  bool ThisDistance = false;     // acts as the distance total
  Ref<Image> RectSound;          // the switch's image
  SpriteRef SpriteSyes;          // shown while sound is on
  SpriteRef SpriteSno;           // shown while sound is off
  int32_t ScoreArray = 0;        // how many keys of ArrayDist, from the first, are added up
  Array<std::string> ArrayDist;  // best-distance keys of the levels
  Ref<Text> Distance;            // shows the total

  // Applies SoundActive: 0 sets the global audio pause, 1 clears it, any other value neither;
  // in every case the value is written back under "SoundActive".
  void DoingSound();
  // Adds up the keys not yet added, shows and stores the total.
  void DoingDistance();

  void start() override;
  void on_press() override;
  bool takes_presses() const override { return ThisSound; }

 private:
  int32_t SoundActive = 1;    // 1 on, 0 off
  int32_t ToolkingArray = 0;  // next key of ArrayDist to add
  int32_t AssembleDist = 0;   // running total
};

}  // namespace tf
