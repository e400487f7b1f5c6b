/*
 * The trigger starts a small state machine in `process`, and fixed_update() carries it through the
 * glide and the table fade until Stars::FinishCall() is called. From the trigger on, this class
 * moves the camera itself, with the components that normally drive it disabled. ReserveDist is an
 * unshifted z, so camera positions get ResetFloatAdd added before they are compared with it.
 */
#include "game/run/Finish.h"

#include "engine/core/Errors.h"
#include "engine/core/World.h"
#include "engine/platform/PrefStore.h"
#include "game/common/Convert.h"
#include "game/common/Fade.h"
#include "game/common/Lookup.h"
#include "game/run/CamAnim.h"
#include "game/run/Stars.h"
#include "game/run/SystemKilling.h"

namespace tf {

void Finish::reflect(TypeBuilder<Finish>& b) {
  b.field("CamObject", &Finish::CamObject, "the flying camera")
      .field("EndFon", &Finish::EndFon,
             "end screen background; while active the finish ignores the camera")
      .field("PauseButton", &Finish::PauseButton, "hidden at the finish")
      .field("Fon1", &Finish::Fon1, "hidden at the finish")
      .field("Fon2", &Finish::Fon2, "hidden at the finish")
      .state("process", &Finish::process, "0 waiting, 1 gliding, 2 table fading in, 3 done")
      .field("ReserveDist", &Finish::ReserveDist, "unshifted z where the glide ends")
      .state("Speed", &Finish::Speed, "glide movement of the current physics step")
      .field("Table", &Finish::Table, "result table image: alpha and fill +0.05 per physics step")
      .field("TableAll", &Finish::TableAll, "the result table, enabled at the end of the glide")
      .field("Salut", &Finish::Salut, "celebration, enabled at the end of the glide")
      .field("Music", &Finish::Music, "level music, faded out during the glide")
      .field("NewAssembleL", &Finish::NewAssembleL,
             "progress index this finish opens (the next level's)")
      .field("AssembleName", &Finish::AssembleName, "preference key of the level's best distance")
      .field("ResetFloatAdd", &Finish::ResetFloatAdd, "world shift along z")
      .state("DeltaVolume", &Finish::DeltaVolume, "1 - music volume when the camera came in")
      .state("Dist", &Finish::Dist, "glide length: ReserveDist - own z at start-up");
}

void Finish::start() { Dist = ReserveDist - object().position().z; }

void Finish::on_trigger_enter(Object& other) {
  if (!other.compare_tag("Camera") || EndFon->active_in_hierarchy()) return;
  // Both must stop: SystemKilling would go on draining the reserve and could start a game over
  // during the glide, and CamAnim would add its own movement to it.
  component_of<SystemKilling>(CamObject).set_enabled(false);
  component_of<CamAnim>(CamObject).set_enabled(false);
  PauseButton->set_active(false);
  Fon1->set_active(false);
  Fon2->set_active(false);
  process = 1;

  Prefs& prefs = world().prefs();
  // Progress only rises: with 5 stored, finishing a level whose NewAssembleL is 3 changes neither
  // key.
  if (prefs.get_int("AssembleL") < NewAssembleL) {
    prefs.set_int("AssembleL", NewAssembleL);
    prefs.set_int("lastlevelUnlocked", NewAssembleL);
  }
  // The shift is added back first: camera z 250.7 with a shift of 500 is recorded as 750.
  prefs.set_int(AssembleName, trunc_to_int32(CamObject->position().z + ResetFloatAdd));
  DeltaVolume = 1 - Music->volume;
}

void Finish::fixed_update() {
  if (process == 1) {
    Object& cam = *CamObject;
    float camZ = cam.position().z;
    const float finZ = object().position().z;

    SoundSource& music = *Music;
    // The fraction falls from about 1 at the finish to 0 at ReserveDist, and DeltaVolume lowers it
    // to begin at the current volume. From volume 0.8 over a 100-unit glide, halfway gives 0.5 -
    // 0.2 = 0.3, and silence comes after 80 units.
    if (music.volume > 0)
      music.volume =
          ((ReserveDist - camZ) - ResetFloatAdd) / ((ReserveDist - finZ) - ResetFloatAdd) -
          DeltaVolume;

    if (camZ + ResetFloatAdd < ReserveDist) {
      // A glide of no length would send the camera to infinity.
      if (Dist == 0)
        throw ContentError("ReserveDist: equals the finish's own z, the glide has no length");
      // Speed drops in proportion to the distance covered: about 1 unit per step at the finish,
      // 0.5 halfway along.
      Speed = (100 - (camZ - finZ) * 100 / Dist) / 100;
      Vec3 p = cam.position();
      p.z += Speed;
      cam.set_position(p);
      camZ = cam.position().z;
    }

    // The steps shrink with the distance left, so ReserveDist is only approached; the 1.5 unit
    // margin is what ends the glide.
    if (ReserveDist < camZ + 1.5f + ResetFloatAdd) {
      Salut->set_active(true);
      TableAll->set_active(true);
      process = 2;
    }
  }

  if (process == 2) {
    Image& table = *Table;
    if (table.color.a >= 1) {
      // Leaving state 2 makes the call below happen once, which FinishCall() depends on.
      process = 3;
      component_of<Stars>(CamObject).FinishCall();
    } else {
      add_alpha(table, 0.05f);
      add_fill(table, 0.05f);
    }
  }
}

}  // namespace tf
