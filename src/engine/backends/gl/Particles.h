// Particles of the scene's emitters, simulated on the drawing side from the frame's real time
// scaled by the world's time scale: they stand still while the game is paused. Each emitter
// draws from its own random sequence, seeded by its object's creation order, so the same
// emitter given the same time steps makes the same particles.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "RenderMath.h"
#include "engine/core/Math.h"

namespace tf {
class World;
class ParticleEmitter;
}  // namespace tf

namespace tf::render {

struct Particle {
  Vec3 position;
  Vec3 velocity;  // world units per second
  float age = 0;  // seconds
  float life = 1;
  float size = 0.3f;
  Color start, end;
};

class ParticleSystem {
 public:
  // Advances every live emitter (ParticleEmitter::live_emitters, no scan of the components) by
  // `dt` seconds of real time times the world's time scale; `fraction` (0..1] scales emission
  // rate and the particle cap (lower graphics quality). Emitters gone or no longer live lose
  // their particles.
  void advance(World& world, double dt, float fraction);

  struct Emitter {
    uint32_t generation = 0;
    uint32_t rng = 1;
    double pending = 0;  // particles owed to the rate, fractional
    bool additive = true;
    bool seen = false;
    std::vector<Particle> particles;
  };
  // Emitters by object slot index.
  const std::unordered_map<uint32_t, Emitter>& emitters() const { return emitters_; }
  std::size_t particle_count() const;

 private:
  std::unordered_map<uint32_t, Emitter> emitters_;
};

// Colour of a particle at its age.
Color particle_color(const Particle& p);

}  // namespace tf::render
