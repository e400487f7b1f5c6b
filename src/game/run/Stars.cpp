#include "game/run/Stars.h"

#include "engine/core/World.h"
#include "engine/platform/PrefStore.h"
#include "game/common/Fade.h"

namespace tf {

void Stars::reflect(TypeBuilder<Stars>& b) {
  b.field("Med", &Stars::Med)
      .field("Stars0", &Stars::Stars0)
      .field("Stars1", &Stars::Stars1)
      .field("Stars2", &Stars::Stars2)
      .field("Stars3", &Stars::Stars3)
      .field("Hits", &Stars::Hits)
      .field("ReitStars", &Stars::ReitStars)
      .state("GetHits", &Stars::GetHits)
      .state("PuskProcess", &Stars::PuskProcess)
      .op("FinishCall", &Stars::FinishCall);
}

void Stars::start() {
  Prefs& prefs = world().prefs();
  GetHits = prefs.has_key(ReitStars) ? prefs.get_int(ReitStars) : 0;
}

void Stars::FinishCall() {
  int32_t rating = 3;
  if (Hits <= 0)
    rating = 0;
  else if (Hits <= 2)
    rating = 1;
  else if (Hits <= 4)
    rating = 2;
  Hits = rating;
  if (GetHits < rating) world().prefs().set_int(ReitStars, rating);
  const SpriteRef* medal[] = {&Stars0, &Stars1, &Stars2, &Stars3};
  Med->sprite = *medal[rating];
  PuskProcess = 1;
}

void Stars::fixed_update() {
  if (PuskProcess != 1) return;
  Image& med = *Med;
  if (med.fill_amount() >= 1) {
    PuskProcess = 0;
  } else {
    add_fill(med, 0.05f);
    add_alpha(med, 0.05f);
  }
}

}  // namespace tf
