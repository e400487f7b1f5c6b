// The buttons that stop, resume or leave a level, and the curtain fade that hides a scene
// change. One instance per button; its role is chosen by the flags `Pause`, `Continie`,
// `DefaultGo` and `FonRend`. The pause-button instance also fades the level music in.
//
// Every table and curtain animation runs once per physics step, 0.1 of alpha (and of fill
// amount) per step; the music fade-in runs once per frame, 0.01 of volume per frame. Alpha is
// written as computed (not clamped); red, green and blue are kept.
//
// The pause button opens nothing while the level's start panel holds the screen, once the run
// is over (from the hit or drain that ends it, or the finish, on) and while a scene change is
// under way. When the window loses focus during a run, the pause-button instance acts as if
// pressed, so the player comes back to the pause table. A table still opening when the run ends
// closes again as a continue press would close it; one whose pause button is put away while it
// moves (the finish hides the button) goes at once. A scene-change press stops an opening where
// it is, so that the game never freezes under the curtains, and the first scene-change press
// of a scene is the only one taken.
//
// The music is silenced during the pause by pitch 0; a scene change gives it back its start-up
// pitch as the new scene is requested, since the music keeper carries it into the next scene.
#pragma once

#include <cstdint>
#include <string>

#include "engine/audio/SoundSource.h"
#include "engine/content/Registry.h"
#include "engine/core/Assets.h"
#include "engine/core/Component.h"
#include "engine/ui/Ui.h"

namespace tf {

class Shooting;

class PauseGame : public Component {
 public:
  static constexpr const char* kTypeName = "PauseGame";
  static void reflect(TypeBuilder<PauseGame>& b);

  bool FonRend = false;    // curtain fade-out runs while set; cleared when both are uncovered
  bool Pause = false;      // the pause button
  bool Continie = false;   // a continue button (pause table or start panel)
  bool DefaultGo = false;  // a scene-change button: covers with the curtains, loads NameLevel
  Ref<Image> TableRT;      // the table's image: alpha and fill amount animated
  ObjRef TableAll;         // the table's root: enabled on opening, disabled once closed
  Ref<Image> PauseRT;      // the pause button's image: fades out while the table opens
  ObjRef ReloadFon1GO;     // first curtain (an Image); covers first, uncovers last
  ObjRef ReloadFon2GO;     // second curtain (an Image)
  std::string NameLevel;   // scene name a scene-change press loads
  SoundRef PauseLoad;      // click played once on this object's SoundSource per accepted press
  ObjRef ColliderNoTap;    // enabled while the pause table is up, disabled on continue
  Ref<SoundSource> Music;  // the level music
  float Vol = 1;           // volume (0..1) the music is faded in to (pause-button instance only)

  void start() override;
  void update() override;
  void fixed_update() override;
  void on_press() override;
  void on_application_pause(bool paused) override;
  void on_disable() override;
  bool takes_presses() const override { return true; }

 private:
  void play_click();
  bool table_can_open() const;  // a pause press now would open the table
  void press_pause();           // the pause-button part of a press
  void begin_closing();         // phase -1: the table fades out, shooting comes back
  bool leaving_scene() const;   // an instance of this scene has taken a scene-change press

  float PitchAudio = 1;   // music pitch at start-up, restored when the table has closed
  int32_t NoLoop = 0;     // 0 idle, 1 opening, -1 closing, 2 reload requested, -2 reloading
  Ref<Shooting> shot;     // the scene's first Shooting, captured at start-up
  bool NoLoopMus = true;  // the music fade-in has not finished
};

}  // namespace tf
