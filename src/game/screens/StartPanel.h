// The start panel of a level: half a second of game time after the scene opens, and only when
// the preference store holds exactly 1 under "SaveFlight", the panel and its three buttons are
// enabled and faded in (0.05 of alpha per physics step); once fully shown the game freezes
// (time scale 0). What the buttons do belongs to the PauseGame instances on them.
//
// From the moment the store has said yes until the panel has been put away again, the panel
// holds the screen (holds_screen()): the pause button opens nothing then, since a pause table
// opening over the panel would freeze its fade-in half way and leave neither table able to
// close.
#pragma once

#include "engine/content/Registry.h"
#include "engine/core/Component.h"
#include "engine/ui/Ui.h"

namespace tf {

class StartPanel : public Component {
 public:
  static constexpr const char* kTypeName = "StartPanel";
  static void reflect(TypeBuilder<StartPanel>& b);

  ObjRef Table;           // the panel's root
  Ref<Image> TableRT;     // the panel's background; starts transparent, its alpha is faded in
  ObjRef Continie;        // continue button
  Ref<Image> ContinieRT;  // its image: takes the background's colour every fade step
  ObjRef New;             // new-run button
  Ref<Image> NewRT;
  ObjRef Menu;  // menu button
  Ref<Image> MenuRT;
  ObjRef Cam;  // the flying camera: moved to layer 2 when the panel is to be shown

  void start() override;
  void fixed_update() override;

  // The panel is about to show (its half-second wait), showing or frozen, until its root is
  // disabled again.
  bool holds_screen() const;

 private:
  bool Stat = false;    // the fade-in is running
  bool asked_ = false;  // the store held 1: the panel is waiting to show or has shown
  bool shown_ = false;  // the panel's root has been enabled
};

}  // namespace tf
