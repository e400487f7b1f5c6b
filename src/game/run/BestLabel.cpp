/*
 * Keeps a screen-space text over a marker in the 3D level. `start` writes the text once, and
 * `update` then projects the marker each frame to get the label's alpha, size and place. The
 * gate's distance is read by field name, so renaming that field breaks this code.
 */
#include "game/run/BestLabel.h"

#include <algorithm>
#include <cmath>

#include "engine/core/ComponentOf.h"
#include "engine/core/World.h"
#include "game/common/Metres.h"

namespace tf {

void BestLabel::reflect(TypeBuilder<BestLabel>& b) {
  b.field("Gate", &BestLabel::Gate, "the best-distance marker")
      .field("Cam", &BestLabel::Cam, "the camera that draws the level")
      .field("Label", &BestLabel::Label, "the text, on a RectTransform under this object's canvas")
      .field("Height", &BestLabel::Height, "world units above the gate's foot")
      .field("TextHeight", &BestLabel::TextHeight, "letter height, world units")
      .field("MinSize", &BestLabel::MinSize, "smallest font size, reference units")
      .field("MaxSize", &BestLabel::MaxSize, "largest font size, reference units")
      .field("FadeStart", &BestLabel::FadeStart, "distance ahead where the fade-out starts")
      .field("FadeEnd", &BestLabel::FadeEnd, "distance ahead where the label is gone");
}

void BestLabel::start() {
  Label->text = "BEST " + metres(field_of<int32_t>(*Gate, "Distance"));
  // Places the label at once, so it does not show at its designed position first.
  update();
}

void BestLabel::update() {
  Text& label = *Label;
  RectTransform& rect = component_of<RectTransform>(label.object(), "Label");
  const Canvas& canvas = component_of<Canvas>(object(), "BestLabel");
  const Camera& cam = *Cam;
  const Input& in = world().input();
  const float w = in.screen_width(), h = in.screen_height();

  Vec3 at = Gate->object().position();
  at.y += Height;
  const Vec3 p = cam.world_to_screen(at, w, h);
  const float depth = p.z;
  float alpha = 0;
  // A best of 0 hides the label. The depth test hides it behind the camera and, with a positive
  // near plane, keeps the division by `depth` below from meeting zero.
  if (field_of<int32_t>(*Gate, "Distance") > 0 && depth > cam.near_plane) {
    // The floor avoids dividing by zero when both fade distances are equal. With a fade from 40 to
    // 60, depth 45 gives 15 / 20 = 0.75.
    const float span = std::max(FadeEnd - FadeStart, 1e-3f);
    alpha = std::clamp((FadeEnd - depth) / span, 0.0f, 1.0f);
  }
  label.color.a = alpha;
  if (alpha <= 0) return;

  const float scale = canvas.scale_factor(w, h);
  const float tan_half = std::tan(cam.field_of_view * 0.5f * kDegToRad);
  // `depth * tan_half` is half the height the camera sees at that depth. With a 90 degree view,
  // depth 10, letter height 1 and h 1000, this gives 1 / 10 * 500 = 50 pixels, or 25 units at
  // canvas scale 2.
  const float pixels = TextHeight / (depth * tan_half) * 0.5f * h;  // letter height on screen
  // `std::clamp` needs its upper limit to be no lower than its lower one, so `MinSize` wins if the
  // two are set the wrong way round.
  label.font_size = std::clamp(pixels / scale, MinSize, std::max(MinSize, MaxSize));
  // With both anchors on the (0, 0) corner, screen pixels divided by the scale serve directly as
  // the position.
  rect.anchor_min = rect.anchor_max = {0, 0};
  rect.pivot = {0.5f, 0};
  rect.position = {p.x / scale, p.y / scale};
}

}  // namespace tf
