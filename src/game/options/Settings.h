// The settings button and the graphics button of the menu's options. One instance per button;
// its role is chosen by `ThisRuleSetting` (slides the two option bars in and out) and
// `ThisSettingGraphics` (steps the graphics quality 1 -> 2 -> 3 -> 1); an instance with both
// flags does both on each press.
//
// The settings button stays locked while the bars move: for the length of `BarAnim`[0] in game
// time (the wait stands still at time scale 0). The graphics button fades `Face` out by 0.1 of
// alpha per frame, switches the level in the frame it finds the face fully faded, then fades it
// back in by 0.1 per frame; frames, not seconds, so the fades go on while the game is frozen.
// The level is stored under "GraphicsSave" and applied when the component is created.
#pragma once

#include <cstdint>

#include "engine/content/Registry.h"
#include "engine/core/Assets.h"
#include "engine/core/Component.h"
#include "engine/ui/Ui.h"

namespace tf {

class Settings : public Component {
 public:
  static constexpr const char* kTypeName = "Settings";
  static void reflect(TypeBuilder<Settings>& b);

  bool ThisRuleSetting = false;      // acts as the settings button
  Array<ObjRef> BarsArray;           // the two option bars (0 and 1), each with an Animation
  Array<AnimClipRef> SettAnim;       // the button's own clips: 0 on opening, 1 on closing
  Array<AnimClipRef> BarAnim;        // the bars' clips (0 and 1); 0's length is the lock time
  bool ThisSettingGraphics = false;  // acts as the graphics button
  Array<SpriteRef> SpriteArray;      // the button's own sprite for levels 1, 2, 3
  Ref<Image> Face;                   // faded out before a level change and back in after it

  // Press handler, bound to the button's UI element.
  void OnDown();
  // The settings button's bars are in (not out, opening or closing).
  bool closed() const { return NonTapTap == 1; }

  void awake() override;
  void update() override;

 private:
  void QualitySett();
  void open_or_close(int32_t moving, int settings_clip, int bar0_clip, int bar1_clip);

  int32_t NonTapTap = 1;     // 1 closed, 2 opening, -1 open, -2 closing
  int32_t GraphicsSave = 0;  // current level 1..3, mirrored under "GraphicsSave"
  int32_t MiniBat = 0;       // 0 idle; 1/2/3 fading out of level 1/2/3; 11/22/33 fading in
};

}  // namespace tf
