/*
 * Each frame adds game time to an age, turns it into a progress from 0 to 1 and writes the eased
 * remainder as the mesh's draw scale.
 */
#include "game/actions/ShrinkAway.h"

#include <algorithm>

#include "engine/core/Camera.h"
#include "engine/core/ComponentOf.h"
#include "engine/core/World.h"

namespace tf {

void ShrinkAway::reflect(TypeBuilder<ShrinkAway>& b) {
  b.field("delay", &ShrinkAway::delay, "seconds of game time drawn at full size")
      .field("duration", &ShrinkAway::duration,
             "seconds from full size to nothing; 0 or less: gone at once")
      .state("age", &ShrinkAway::age, "seconds of game time since start-up");
}

void ShrinkAway::update() {
  age += static_cast<float>(world().delta_time());
  // The test on duration also avoids dividing by zero. With a delay of 2 and a duration of 0.8, an
  // age of 2.2 gives t = 0.25 and a draw scale of about 0.84.
  const float t = duration > 0 ? std::clamp((age - delay) / duration, 0.0f, 1.0f)
                               : (age >= delay ? 1.0f : 0.0f);
  // Smooth at both ends: it starts and finishes shrinking gently.
  component_of<MeshRenderer>(object()).draw_scale = 1 - t * t * (3 - 2 * t);
}

}  // namespace tf
