// Per-scene look: light, ambient, fog, clear colour. Read by the renderer.
#pragma once

#include "engine/core/Math.h"

namespace tf {

struct SceneSettings {
  Color ambient{0.35f, 0.37f, 0.45f, 1};
  Color clear_color{0.55f, 0.62f, 0.75f, 1};
  Color fog_color{0.55f, 0.62f, 0.75f, 1};
  float fog_start = 40;  // world units from the camera
  float fog_end = 140;
  Vec3 light_direction{-0.3f, -1.0f, 0.45f};  // direction the light travels
  Color light_color{1, 0.97f, 0.9f, 1};
};

}  // namespace tf
