/*
 * Keeps a per-world list of the enabled particle emitters, sorted by the creation order of their
 * objects rather than by when they were enabled.
 */
#include <algorithm>

#include "engine/anim/Animation.h"
#include "engine/core/World.h"

namespace tf {

namespace {

// Per-world list behind ParticleEmitter::live_emitters().
struct LiveEmitters {
  std::vector<ParticleEmitter*> list;
};

}  // namespace

const std::vector<ParticleEmitter*>& ParticleEmitter::live_emitters(World& world) {
  return world.shared<LiveEmitters>().list;
}

void ParticleEmitter::on_enable() {
  auto& list = world().shared<LiveEmitters>().list;
  // An emitter already listed must not be entered twice.
  if (std::find(list.begin(), list.end(), this) != list.end()) return;
  const uint64_t order = object().creation_order();
  // upper_bound places emitters with equal order after those already listed.
  auto at = std::upper_bound(list.begin(), list.end(), order, [](uint64_t o, ParticleEmitter* e) {
    return o < e->object().creation_order();
  });
  list.insert(at, this);
}

void ParticleEmitter::on_disable() {
  auto& list = world().shared<LiveEmitters>().list;
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

}  // namespace tf
