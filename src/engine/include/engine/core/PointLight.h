// A light that brightens the surfaces around its object: a point, or (with `length`) a line
// of light along the object's +z axis centred on the object, as a glowing strip gives off.
// The renderer picks the lights nearest the middle of the view each frame (more of them, and
// with highlights, at higher graphics quality); the scene's directional light is separate.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace tf {

template <class T>
class TypeBuilder;

class PointLight : public Component {
 public:
  static constexpr const char* kTypeName = "PointLight";
  static void reflect(TypeBuilder<PointLight>& b);

  Color color{1, 1, 1, 1};  // alpha is not used
  float intensity = 1;      // multiplies the colour; 0 switches the light off
  float range = 6;          // world units from the light (or its line) where it fades to nothing
  float length = 0;         // world units along the object's +z; 0 is a point
};

}  // namespace tf
