// Turns the ParticleEmitter on its object into a one-off burst: it emits for `duration`
// seconds of game time after start-up and is then stopped (`playing` false); the particles
// already out live their lifetime.
#pragma once

#include "engine/content/Registry.h"
#include "engine/core/Component.h"

namespace tf {

class SparkleBurst : public Component {
 public:
  static constexpr const char* kTypeName = "SparkleBurst";
  static void reflect(TypeBuilder<SparkleBurst>& b);

  float duration = 0.1f;  // seconds of game time the emitter runs

  void update() override;

 private:
  float age = 0;  // seconds of game time since start-up
};

}  // namespace tf
