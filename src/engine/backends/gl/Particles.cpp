/*
 * Simulates particles on the CPU, one pool per object slot. Each advance moves and expires the
 * existing particles, then emits the new ones owed since the last call, and finally drops pools
 * whose emitter was not met. The order matters: expired particles must be gone before the cap is
 * tested, and new ones are placed already aged, so they must not be moved again in the same call.
 */
#include "Particles.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/Animation.h"
#include "engine/core/World.h"

namespace tf::render {

namespace {

uint32_t next(uint32_t& s) {  // xorshift32
  s ^= s << 13;
  s ^= s >> 17;
  s ^= s << 5;
  return s;
}
// The top 24 bits fit a float exactly, so the result stays below 1.
float uniform01(uint32_t& s) { return static_cast<float>(next(s) >> 8) * (1.0f / 16777216.0f); }

// Mixes the order so that neighbouring objects get unrelated sequences. Zero is replaced because
// xorshift would stay at zero forever.
uint32_t seed_for(uint64_t order) {
  uint64_t z = order * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  auto s = static_cast<uint32_t>(z ^ (z >> 31));
  return s ? s : 1;
}

}  // namespace

Color particle_color(const Particle& p) {
  float t = p.life > 0 ? std::clamp(p.age / p.life, 0.0f, 1.0f) : 1;
  return {p.start.r + (p.end.r - p.start.r) * t, p.start.g + (p.end.g - p.start.g) * t,
          p.start.b + (p.end.b - p.start.b) * t, p.start.a + (p.end.a - p.start.a) * t};
}

std::size_t ParticleSystem::particle_count() const {
  std::size_t n = 0;
  for (auto& [k, e] : emitters_) n += e.particles.size();
  return n;
}

void ParticleSystem::advance(World& world, double dt_d, float fraction) {
  float dt = static_cast<float>(std::max(0.0, dt_d * world.time_scale()));
  fraction = std::clamp(fraction, 0.0f, 1.0f);
  for (auto& [k, e] : emitters_) e.seen = false;
  const Vec3 g = world.gravity();
  for (ParticleEmitter* pe : ParticleEmitter::live_emitters(world)) {
    Object& o = pe->object();
    ObjectHandle h = o.handle();
    Emitter& e = emitters_[h.index];
    // Slots are reused: another generation means another object, which must not inherit particles
    // or random state.
    if (e.generation != h.generation) {
      e = Emitter{};
      e.generation = h.generation;
      e.rng = seed_for(o.creation_order());
    }
    if (e.seen) continue;  // one emitter per object
    e.seen = true;
    e.additive = pe->additive;
    // Age and move what is there.
    Vec3 accel = g * pe->gravity;
    for (Particle& p : e.particles) {
      p.age += dt;
      p.velocity += accel * dt;
      p.position += p.velocity * dt;
    }
    e.particles.erase(std::remove_if(e.particles.begin(), e.particles.end(),
                                     [](const Particle& p) { return p.age >= p.life; }),
                      e.particles.end());
    if (!pe->playing || pe->start_lifetime <= 0) {
      // Dropping the owed fraction keeps it from counting when emission resumes; particles already
      // out live on.
      e.pending = 0;
      continue;
    }
    float rate = std::max(0.0f, pe->rate) * fraction;
    // Rounding up keeps small caps alive: 1 at a fraction of 0.5 still allows one particle.
    auto cap = static_cast<std::size_t>(std::max(
        0.0f, std::ceil(static_cast<float>(std::max<int32_t>(pe->max_particles, 0)) * fraction)));
    // At 100 per second and 0.016 s a frame owes 1.6: one particle is born and 0.6 carries over,
    // so the next frame reaches 2.2 and makes two.
    e.pending += static_cast<double>(rate) * dt;
    auto due = static_cast<int>(std::floor(e.pending));
    e.pending -= due;
    if (due <= 0) continue;
    Vec3 origin = o.position();
    Quat rot = o.rotation();
    float cos_spread = std::cos(std::clamp(pe->spread, 0.0f, 180.0f) * kDegToRad);
    for (int i = 0; i < due; ++i) {
      // Spread over the frame: the i-th particle of the frame was born this long ago.
      float born_ago =
          rate > 0
              ? std::min(dt,
                         (static_cast<float>(due - 1 - i) + static_cast<float>(e.pending)) / rate)
              : 0;
      float u = uniform01(e.rng), v = uniform01(e.rng);
      if (e.particles.size() >= cap) continue;  // draws stay in sequence when capped
      // Drawing the cosine evenly spreads directions evenly over the cone around local +z. A
      // spread of 0 gives ct = 1, straight ahead; 180 gives 1 - 2u, the whole sphere.
      float ct = 1 - u * (1 - cos_spread);
      float st = std::sqrt(std::max(0.0f, 1 - ct * ct));
      float ph = 2 * kPi * v;
      Vec3 dir = rot.rotate({st * std::cos(ph), st * std::sin(ph), ct});
      Particle p;
      // Gravity is applied in closed form for the time since birth, so particles of one frame do
      // not start in a clump.
      p.velocity = dir * pe->start_speed + accel * born_ago;
      p.position =
          origin + dir * (pe->start_speed * born_ago) + accel * (0.5f * born_ago * born_ago);
      p.age = born_ago;
      p.life = pe->start_lifetime;
      p.size = pe->start_size;
      p.start = pe->start_color;
      p.end = pe->end_color;
      e.particles.push_back(p);
    }
  }
  for (auto it = emitters_.begin(); it != emitters_.end();)
    if (!it->second.seen)
      it = emitters_.erase(it);
    else
      ++it;
}

}  // namespace tf::render
