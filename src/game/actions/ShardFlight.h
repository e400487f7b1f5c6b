// The flight of a glass shard, a drawn splinter with no body of its own (so it never meets a
// ball or a trigger): from start-up it moves at `velocity`, turns at `spin` about its own axes
// and falls with `gravity` times the world's gravity, slowed by `drag`, for `lifetime` seconds
// of game time; then it holds still. It moves in world space on top of whatever its parent
// does, and stands still while the game is paused.
#pragma once

#include "engine/content/Registry.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace tf {

class ShardFlight : public Component {
 public:
  static constexpr const char* kTypeName = "ShardFlight";
  static void reflect(TypeBuilder<ShardFlight>& b);

  Vec3 velocity;          // world units per second at start-up
  Vec3 spin;              // degrees per second about the shard's own axes
  float gravity = 0.5f;   // fraction of the world's gravity
  float drag = 1;         // speed decays as exp(-drag x seconds)
  float lifetime = 1.5f;  // seconds of flight; after that the shard holds still

  void start() override;
  void update() override;

 private:
  Vec3 moving;    // current velocity, world units per second
  float age = 0;  // seconds of game time in flight
};

}  // namespace tf
