// On every ball: aims the ball through the tapped point at its start-up, gives it its launch
// speed, and plays its throw and hit sounds.
#pragma once

#include "engine/audio/SoundSource.h"
#include "engine/content/Registry.h"
#include "engine/core/Camera.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/physics/Physics.h"

namespace tf {

class Projectile : public Component {
 public:
  static constexpr const char* kTypeName = "Projectile";
  static void reflect(TypeBuilder<Projectile>& b);

  Ref<SoundSource> hitas_;  // played when the ball strikes static geometry ("Mesh")
  Ref<Camera> cam_;         // replaced at start-up by the camera of the object tagged "Camera"
  float speed = 0;          // launch speed, world units per second

  // The aim point sits on the tap ray at this fraction of the ball-to-camera distance.
  static constexpr float kAimFraction = 0.5f;

  void start() override;
  void on_collision_enter(Object& other) override;

 private:
  Ref<SoundSource> as_;  // the ball's own source; taken only on balls tagged "InsProjectile"
  Ref<RigidBody> rb;     // the ball's body
};

}  // namespace tf
