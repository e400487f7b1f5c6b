// Gets a finished object out of the way without touching its life: its mesh is drawn at full
// size for `delay` seconds of game time after start-up, then shrinks smoothly to nothing over
// `duration` seconds. Only the drawing changes (the MeshRenderer's draw_scale on the same
// object): its body, colliders and destruction time stay as they are. Stands still while the
// game is paused.
#pragma once

#include "engine/content/Registry.h"
#include "engine/core/Component.h"

namespace tf {

class ShrinkAway : public Component {
 public:
  static constexpr const char* kTypeName = "ShrinkAway";
  static void reflect(TypeBuilder<ShrinkAway>& b);

  float delay = 2;        // seconds of game time at full size
  float duration = 0.8f;  // seconds from full size to nothing; 0 or less: gone at once

  void update() override;

 private:
  float age = 0;  // seconds of game time since start-up
};

}  // namespace tf
