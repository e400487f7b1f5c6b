/*
 * Counts game time each frame and stops the emitter on the same object once, in the frame that
 * passes the duration.
 */
#include "game/actions/SparkleBurst.h"

#include "engine/anim/Animation.h"
#include "engine/core/ComponentOf.h"
#include "engine/core/World.h"

namespace tf {

void SparkleBurst::reflect(TypeBuilder<SparkleBurst>& b) {
  b.field("duration", &SparkleBurst::duration, "seconds of game time the emitter runs")
      .state("age", &SparkleBurst::age, "seconds of game time since start-up");
}

void SparkleBurst::update() {
  // After the stop the age no longer grows and `playing` is not written again.
  if (age > duration) return;
  age += static_cast<float>(world().delta_time());
  if (age > duration) component_of<ParticleEmitter>(object()).playing = false;
}

}  // namespace tf
