// The finish line: when the camera flies in (and the end screen is not showing) it stops the
// run controller and the flight, raises the saved progress, records the distance, glides the
// camera to a stop at ReserveDist while fading the music out, then fades in the result table
// and hands over to the star rating.
#pragma once

#include <cstdint>
#include <string>

#include "engine/audio/SoundSource.h"
#include "engine/content/Registry.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Ui.h"

namespace tf {

class Finish : public Component {
 public:
  static constexpr const char* kTypeName = "Finish";
  static void reflect(TypeBuilder<Finish>& b);

  ObjRef CamObject;          // the flying camera
  ObjRef EndFon;             // end screen background; while active the finish ignores the camera
  ObjRef PauseButton;        // hidden at the finish
  ObjRef Fon1;               // hidden at the finish
  ObjRef Fon2;               // hidden at the finish
  float ReserveDist = 0;     // unshifted z where the glide ends
  Ref<Image> Table;          // result table image: alpha and fill +0.05 per physics step
  ObjRef TableAll;           // the result table, enabled at the end of the glide
  ObjRef Salut;              // celebration, enabled at the end of the glide
  Ref<SoundSource> Music;    // level music, faded out during the glide
  int32_t NewAssembleL = 0;  // progress index this finish opens (the next level's)
  std::string AssembleName;  // preference key of the level's best distance
  float ResetFloatAdd = 0;   // world shift along z

  void start() override;
  void fixed_update() override;
  void on_trigger_enter(Object& other) override;

 private:
  int32_t process = 0;    // 0 waiting, 1 gliding, 2 table fading in, 3 done
  float Speed = 0;        // glide movement of the current physics step
  float DeltaVolume = 0;  // 1 - music volume when the camera came in
  float Dist = 0;         // glide length: ReserveDist - own z at start-up
};

}  // namespace tf
