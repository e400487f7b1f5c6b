// Perspective camera looking along its object's +z. Screen points are pixels with (0, 0) at
// the bottom left.
#pragma once

#include "engine/core/Assets.h"
#include "engine/core/Component.h"
#include "engine/core/Errors.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace tf {

template <class T>
class TypeBuilder;

struct Ray {
  Vec3 origin;
  Vec3 direction;  // unit length
};

class Camera : public Component {
 public:
  static constexpr const char* kTypeName = "Camera";
  static void reflect(TypeBuilder<Camera>& b);

  float field_of_view = 60;  // vertical, degrees
  float near_plane = 0.3f;   // world units
  float far_plane = 500;

  // Ray from the near plane through screen point `p` on a w x h screen.
  Ray screen_point_to_ray(Vec2 p, float w, float h) const;
  // The world point at `depth` units in front of the camera under screen point `p`.
  Vec3 screen_to_world(Vec2 p, float depth, float w, float h) const;
  // Screen point of world point `q`; z of the result is the depth along the view axis
  // (negative behind the camera).
  Vec3 world_to_screen(const Vec3& q, float w, float h) const;
};

// A drawn primitive mesh: "cube", "sphere", "plane", "quad", "cylinder" or "shard" (unit
// sized).
class MeshRenderer : public Component {
 public:
  static constexpr const char* kTypeName = "MeshRenderer";
  static void reflect(TypeBuilder<MeshRenderer>& b);

  std::string mesh = "cube";
  Color color{0.8f, 0.8f, 0.8f, 1};  // alpha below 1 draws as transparent
  Color emissive{0, 0, 0, 1};
  SpriteRef texture;
  bool shadow = true;
  // Multiplies the drawn size about the object's origin (run state, default 1; 0 draws
  // nothing). Only the picture changes: colliders and children keep the object's scale.
  float draw_scale = 1;
};

}  // namespace tf
