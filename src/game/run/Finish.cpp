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
  b.field("CamObject", &Finish::CamObject)
      .field("EndFon", &Finish::EndFon)
      .field("PauseButton", &Finish::PauseButton)
      .field("Fon1", &Finish::Fon1)
      .field("Fon2", &Finish::Fon2)
      .state("process", &Finish::process)
      .field("ReserveDist", &Finish::ReserveDist)
      .state("Speed", &Finish::Speed)
      .field("Table", &Finish::Table)
      .field("TableAll", &Finish::TableAll)
      .field("Salut", &Finish::Salut)
      .field("Music", &Finish::Music)
      .field("NewAssembleL", &Finish::NewAssembleL)
      .field("AssembleName", &Finish::AssembleName)
      .field("ResetFloatAdd", &Finish::ResetFloatAdd)
      .state("DeltaVolume", &Finish::DeltaVolume)
      .state("Dist", &Finish::Dist);
}

void Finish::start() { Dist = ReserveDist - object().position().z; }

void Finish::on_trigger_enter(Object& other) {
  if (!other.compare_tag("Camera") || EndFon->active_in_hierarchy()) return;
  component_of<SystemKilling>(CamObject).set_enabled(false);
  component_of<CamAnim>(CamObject).set_enabled(false);
  PauseButton->set_active(false);
  Fon1->set_active(false);
  Fon2->set_active(false);
  process = 1;

  Prefs& prefs = world().prefs();
  if (prefs.get_int("AssembleL") < NewAssembleL) {
    prefs.set_int("AssembleL", NewAssembleL);
    prefs.set_int("lastlevelUnlocked", NewAssembleL);
  }
  prefs.set_int(AssembleName, trunc_to_int32(CamObject->position().z + ResetFloatAdd));
  DeltaVolume = 1 - Music->volume;
}

void Finish::fixed_update() {
  if (process == 1) {
    Object& cam = *CamObject;
    float camZ = cam.position().z;
    const float finZ = object().position().z;

    SoundSource& music = *Music;
    if (music.volume > 0)
      music.volume =
          ((ReserveDist - camZ) - ResetFloatAdd) / ((ReserveDist - finZ) - ResetFloatAdd) -
          DeltaVolume;

    if (camZ + ResetFloatAdd < ReserveDist) {
      // A glide of no length would send the camera to infinity.
      if (Dist == 0)
        throw ContentError("ReserveDist: equals the finish's own z, the glide has no length");
      Speed = (100 - (camZ - finZ) * 100 / Dist) / 100;
      Vec3 p = cam.position();
      p.z += Speed;
      cam.set_position(p);
      camZ = cam.position().z;
    }

    if (ReserveDist < camZ + 1.5f + ResetFloatAdd) {
      Salut->set_active(true);
      TableAll->set_active(true);
      process = 2;
    }
  }

  if (process == 2) {
    Image& table = *Table;
    if (table.color.a >= 1) {
      process = 3;
      component_of<Stars>(CamObject).FinishCall();
    } else {
      add_alpha(table, 0.05f);
      add_fill(table, 0.05f);
    }
  }
}

}  // namespace tf
