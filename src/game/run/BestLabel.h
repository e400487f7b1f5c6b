// The best-distance gate's label: "BEST <distance> m" drawn over the gate where the camera sees
// it. Sits on a canvas of its own under the gate's visible part, so it shows when the gate does
// (7 s into the run) and never on a level already finished. Each frame it projects the point
// `Height` world units above the gate's foot through `Cam` and moves `Label` there (centred,
// its bottom edge on that point), sized as letters `TextHeight` world units tall would look
// (kept within MinSize..MaxSize reference units so it reads from afar and never fills the
// screen up close). It fades out between `FadeStart` and `FadeEnd` units ahead and is hidden
// behind the camera and when no best distance is stored (0).
#pragma once

#include "engine/content/Registry.h"
#include "engine/core/Camera.h"
#include "engine/core/Component.h"
#include "engine/ui/Ui.h"
#include "game/run/RecordUse.h"

namespace tf {

class BestLabel : public Component {
 public:
  static constexpr const char* kTypeName = "BestLabel";
  static void reflect(TypeBuilder<BestLabel>& b);

  Ref<RecordUse> Gate;      // the best-distance marker
  Ref<Camera> Cam;          // the camera that draws the level
  Ref<Text> Label;          // the text, on a RectTransform under this object's canvas
  float Height = 3.4f;      // world units above the gate's foot
  float TextHeight = 0.9f;  // world units
  float MinSize = 36;       // font size, reference units
  float MaxSize = 110;
  float FadeStart = 60;  // world units ahead of the camera
  float FadeEnd = 95;

  void start() override;
  void update() override;
};

}  // namespace tf
