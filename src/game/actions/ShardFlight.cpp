/*
 * Integrates the shard's motion by hand each frame from its own velocity and age, without a
 * physics body. Start-up copies the configured velocity into the running one, so the configured
 * value stays unchanged.
 */
#include "game/actions/ShardFlight.h"

#include <algorithm>
#include <cmath>

#include "engine/core/World.h"

namespace tf {

void ShardFlight::reflect(TypeBuilder<ShardFlight>& b) {
  b.field("velocity", &ShardFlight::velocity, "world units per second at start-up")
      .field("spin", &ShardFlight::spin, "degrees per second about the shard's own axes")
      .field("gravity", &ShardFlight::gravity, "fraction of the world's gravity")
      .field("drag", &ShardFlight::drag, "speed decays as exp(-drag x seconds)")
      .field("lifetime", &ShardFlight::lifetime,
             "seconds of flight; after that the shard holds still")
      .state("moving", &ShardFlight::moving, "current velocity, world units per second")
      .state("age", &ShardFlight::age, "seconds of game time in flight");
}

void ShardFlight::start() { moving = velocity; }

void ShardFlight::update() {
  if (age >= lifetime) return;
  // The last frame of the flight is cut to what is left of it.
  const float dt = std::min(static_cast<float>(world().delta_time()), lifetime - age);
  // A frame in which no game time passes changes nothing.
  if (dt <= 0) return;
  age += dt;
  World& w = world();
  // The exponential makes the decay independent of the frame rate: two steps of 0.1 seconds slow
  // the shard as much as one of 0.2. The position below uses the velocity already updated here.
  moving = moving * std::exp(-drag * dt) + w.gravity() * (gravity * dt);
  Object& self = object();
  self.set_position(self.position() + moving * dt);
  self.rotate(spin * dt);
}

}  // namespace tf
