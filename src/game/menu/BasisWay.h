// The carousel's position marker. ResetPosition starts a fade-and-move: every physics step the
// marker image loses 0.1 of alpha while it is above 0; the step that finds it at 0 or below
// moves the marker's local x (its rectangle's x for a UI element) to
// `PointPosition[GoInNew truncated]`, keeps y and z, and makes the first fade-in step; it then
// gains 0.1 of alpha per step until it is at 1 or above, and the next step ends the process.
// From full alpha the move comes in the 11th step and full alpha again in the 20th.
#pragma once

#include <cstdint>

#include "engine/content/Registry.h"
#include "engine/core/Component.h"
#include "engine/ui/Ui.h"

namespace tf {

class BasisWay : public Component {
 public:
  static constexpr const char* kTypeName = "BasisWay";
  static void reflect(TypeBuilder<BasisWay>& b);

  Ref<Image> SpritesBase;      // the marker image: faded and moved
  Array<float> PointPosition;  // local x of the marker for each page index
  float GoInNew = 0;           // index of the target page (set by a paging press)
  int32_t Process = 0;         // 0 idle, 1 fading out, 2 fading in

  // Starts the fade-and-move toward PointPosition[GoInNew].
  void ResetPosition();

  void fixed_update() override;
};

}  // namespace tf
