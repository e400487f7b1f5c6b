/*
 * Moves the page marker while it is invisible. ResetPosition sets Process to 1, and fixed_update
 * takes it through 2 back to 0.
 */
#include "game/menu/BasisWay.h"

#include "engine/core/Object.h"
#include "game/common/Convert.h"
#include "game/common/Fade.h"

namespace tf {

namespace {
constexpr float kFadeStep = 0.1f;  // marker alpha per physics step
}  // namespace

void BasisWay::reflect(TypeBuilder<BasisWay>& b) {
  b.field("SpritesBase", &BasisWay::SpritesBase, "the marker image: faded and moved")
      .state("GoInNew", &BasisWay::GoInNew, "index of the target page (set by a paging press)")
      .field("PointPosition", &BasisWay::PointPosition, "local x of the marker for each page index")
      .state("Process", &BasisWay::Process, "0 idle, 1 fading out, 2 fading in")
      .op("ResetPosition", &BasisWay::ResetPosition);
}

// A call during the fade-in turns it back into a fade-out from the current alpha.
void BasisWay::ResetPosition() { Process = 1; }

void BasisWay::fixed_update() {
  if (Process == 1) {
    Image& marker = *SpritesBase;
    if (marker.alpha() > 0) {
      add_alpha(marker, -kFadeStep);
    } else {
      // The target is read only now, so a GoInNew set during the fade-out still counts; 2.0 picks
      // PointPosition[2], and the index must lie within the list.
      float x = PointPosition.at(trunc_to_int32(GoInNew));
      Object& o = SpritesBase->object();
      Vec3 p = layout_position(o);
      set_layout_position(o, {x, p.y, p.z});
      Process = 2;
    }
  }
  if (Process == 2) {
    Image& marker = *SpritesBase;
    if (marker.alpha() < 1)
      add_alpha(marker, kFadeStep);
    else
      Process = 0;
  }
}

}  // namespace tf
