// The level-group carousel: a ring of pages shown one at a time, the paging buttons that step
// through it with wrap-around, and the medal of the page in view. The same class serves the
// central carousel component (whose `AssembleInt` is the page in view) and each paging button
// (`TapUp` pages forward, `TapDown` back), which reaches the central one through
// `ObjectAssemble`.
//
// At start-up every instance reads the medal value of page 0 (the integer under `StarsRe[0]`,
// 0 when missing) and, unless its object is named "Canvas Menu", shows `MedSprites` at that
// value on `Med`.
//
// A press on a paging button is taken only while the `PontWay` image's alpha is above 0.9 and
// the button's previous paging has reached its second step. It starts `UpBlockF` or
// `DownBlockF`: at once the leaving page plays its slide-out clip, the working index steps,
// the arriving page plays its slide-in clip, and the button's sound plays; the marker is sent
// to the arriving page. 0.333 s of game time later the button reads the arriving page's medal
// value, sets the medal state (1 swap, or -1 hide for a page keyed "Non"), accepts presses
// again and steps the central index. That paging takes the medal over: every other Base
// animating the same `Med` image goes idle, so the medal always settles, at full alpha, on the
// sprite of the page last paged to.
//
// Medal animation, every physics step, on `Med` (0.1 of fill amount and alpha per step, red,
// green and blue kept): state 1 fades out while alpha > 0, then shows the new sprite and goes
// on as state 2 in the same step; state 2 fades in while alpha < 1, then returns to 0; state
// -1 fades out while alpha > 0, then returns to 0 with the medal hidden.
#pragma once

#include <cstdint>
#include <string>

#include "engine/anim/Animation.h"
#include "engine/content/Registry.h"
#include "engine/core/Assets.h"
#include "engine/core/Component.h"
#include "engine/ui/Ui.h"

namespace tf {

class Base : public Component {
 public:
  static constexpr const char* kTypeName = "Base";
  static void reflect(TypeBuilder<Base>& b);

  int32_t AssembleInt = 0;      // central: page in view (designer's start page); button: copy
  ObjRef ObjectAssemble;        // object carrying the central carousel component
  bool TapUp = false;           // this button pages forward
  bool TapDown = false;         // this button pages back
  Array<Ref<Animation>> Rooms;  // the pages in ring order
  AnimClipRef aRight1;          // paging forward: clip of the arriving page
  AnimClipRef aRight2;          // paging forward: clip of the leaving page
  AnimClipRef aLeft1;           // paging back: clip of the leaving page
  AnimClipRef aLeft2;           // paging back: clip of the arriving page
  SoundRef SoundL;              // played when paging back
  SoundRef SoundR;              // played when paging forward
  Array<std::string> StarsRe;   // per page: the preference key of its medal value, or "Non"
  Ref<Image> Med;               // the medal image
  Array<SpriteRef> MedSprites;  // medal sprite by medal value (0..3)
  Ref<Image> PontWay;           // presses are taken only while its alpha is above 0.9
  ObjRef WayObject;             // carries the BasisWay position marker

  // AssembleInt + 1, or 0 when that reaches the number of pages.
  void AssembleFA();
  // AssembleInt - 1, or the last page when AssembleInt is 0 or less.
  void AssembleFD();

  void start() override;
  void fixed_update() override;
  void on_press() override;
  bool takes_presses() const override { return true; }

 private:
  // Starts the paging routine `routine` (slide at once, settle 0.333 s later) and plays
  // `sound` on this object's SoundSource.
  void page(const char* routine, const AnimClipRef& leave, const AnimClipRef& arrive, bool forward,
            const char* sound_field, const SoundRef& sound);
  // The leaving page plays `leave`, the index steps, the arriving page plays `arrive`.
  void slide(const AnimClipRef& leave, const AnimClipRef& arrive, bool forward);
  // Reads the arriving page's medal, re-arms the button and steps the central index.
  void settle(bool forward);
  int32_t medal_value(int32_t page) const;
  void fade_medal(float delta);

  bool NoLooper = true;      // the button accepts a press
  int32_t ThisMed = 0;       // medal value of the page in view
  int32_t ThisMedReset = 0;  // medal animation: 0 idle, 1 swap, 2 fade in, -1 hide
};

}  // namespace tf
