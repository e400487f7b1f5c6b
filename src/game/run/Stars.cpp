/*
 * During the run SystemKilling::BadlySet() takes hits off Hits; after the result table has faded
 * in, Finish calls FinishCall(), which settles the rating and lets fixed_update() fill the medal.
 */
#include "game/run/Stars.h"

#include "engine/core/World.h"
#include "engine/platform/PrefStore.h"
#include "game/common/Fade.h"

namespace tf {

void Stars::reflect(TypeBuilder<Stars>& b) {
  b.field("Med", &Stars::Med, "the medal")
      .field("Stars0", &Stars::Stars0, "medal sprites for 0..3 stars")
      .field("Stars1", &Stars::Stars1, "medal sprite for 1 star")
      .field("Stars2", &Stars::Stars2, "medal sprite for 2 stars")
      .field("Stars3", &Stars::Stars3, "medal sprite for 3 stars")
      .field("Hits", &Stars::Hits, "star hits left; the rating after FinishCall()")
      .field("ReitStars", &Stars::ReitStars, "preference key of the level's best rating")
      .state("GetHits", &Stars::GetHits, "best rating stored at start-up")
      .state("PuskProcess", &Stars::PuskProcess, "medal fill: 1 running, 0 not")
      .op("FinishCall", &Stars::FinishCall);
}

void Stars::start() {
  Prefs& prefs = world().prefs();
  // A level never rated counts as 0, so a first rating of 1 or more gets saved.
  GetHits = prefs.has_key(ReitStars) ? prefs.get_int(ReitStars) : 0;
}

int32_t Stars::rating(int32_t hits_left) {
  // Hits can be negative, since penalties subtract without a floor.
  if (hits_left <= 0) return 0;
  if (hits_left <= 2) return 1;
  if (hits_left <= 4) return 2;
  return 3;
}

void Stars::FinishCall() {
  const int32_t rating = Stars::rating(Hits);
  // Hits changes meaning here, so a second call would rate the rating: 5 hits give 3 stars, then 3
  // would give 2.
  Hits = rating;
  if (GetHits < rating) world().prefs().set_int(ReitStars, rating);
  // Ordered by star count, because the rating, 0 to 3, is the index.
  const SpriteRef* medal[] = {&Stars0, &Stars1, &Stars2, &Stars3};
  Med->sprite = *medal[rating];
  PuskProcess = 1;
}

void Stars::fixed_update() {
  if (PuskProcess != 1) return;
  Image& med = *Med;
  // The fill amount alone decides the end; alpha just rises alongside it, about 20 steps from
  // empty.
  if (med.fill_amount() >= 1) {
    PuskProcess = 0;
  } else {
    add_fill(med, 0.05f);
    add_alpha(med, 0.05f);
  }
}

}  // namespace tf
