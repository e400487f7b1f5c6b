// The level select. One instance on every level button; one more, with `ThisBase` set, is
// the level painter that reads the progress and paints every level button, one per frame.
//
// Progress is the integer under "AssembleL": the zero-based index of the highest open level
// (0 when missing: only the first level is open). The painter creates the key with 0 when it
// is missing and never writes it otherwise.
//
// A press on a button whose level is open enables the loading indicator and the cover, plays
// `Sound` on the button's own SoundSource and starts the fade: every physics step, while the
// cover's alpha is below 1, the menu music loses 0.02 of volume (not below 0) and the cover
// gains 0.02 of alpha (red, green and blue kept); the first step that finds it at 1 or above
// loads the scene named `LevelsListName[LevelsList]`. From a transparent cover that is 51
// steps of fade and the load in the 52nd. A press on a blocked level does nothing.
#pragma once

#include <cstdint>
#include <string>

#include "engine/audio/SoundSource.h"
#include "engine/content/Registry.h"
#include "engine/core/Assets.h"
#include "engine/core/Component.h"
#include "engine/ui/Ui.h"

namespace tf {

class BaseOpen : public Component {
 public:
  static constexpr const char* kTypeName = "BaseOpen";
  static void reflect(TypeBuilder<BaseOpen>& b);

  bool ThisBase = false;              // this instance is the level painter
  Array<Ref<Image>> Levels;           // painter: the level buttons' images, by level index
  Array<SpriteRef> OpenLevels;        // painter: sprite of each level when open (same index)
  Array<SpriteRef> BlokLevels;        // painter: sprite of each level when blocked (same index)
  int32_t LevelsList = 0;             // button: index of this button's level
  Array<std::string> LevelsListName;  // button: scene name of each level, by index
  Ref<SoundSource> MusicPlay;         // the menu music, faded out before a level loads
  Ref<Image> Fon2;                    // the cover faded in before a level loads
  ObjRef Fon2GO;                      // the cover's object; enabled on an accepted press
  ObjRef Loading;                     // loading indicator; enabled on an accepted press
  SoundRef Sound;                     // played once on this object's SoundSource per accepted press

  void start() override;
  void update() override;
  void fixed_update() override;
  void on_press() override;
  bool takes_presses() const override { return true; }

 private:
  int32_t AssembleL = 0;    // progress as last read from the store
  int32_t SyclesNaw = 0;    // index of the next level button to paint
  bool SyclesOpen = false;  // painting is running
  bool TimeDown = false;    // the fade before loading is running
};

}  // namespace tf
