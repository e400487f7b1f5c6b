/*
 * Fades the menu in by raising the music and thinning the cover in equal steps; the volume alone
 * decides when the fade ends.
 */
#include "game/menu/OpenWorld.h"

#include <algorithm>

#include "engine/core/Object.h"
#include "game/common/Fade.h"

namespace tf {

namespace {
constexpr float kFadeStep = 0.02f;  // music volume and cover alpha per frame
}  // namespace

void OpenWorld::reflect(TypeBuilder<OpenWorld>& b) {
  b.field("Music", &OpenWorld::Music, "the menu music")
      .field("Fon", &OpenWorld::Fon, "the cover, opaque at the start")
      .state("Stop", &OpenWorld::Stop, "the fade has ended");
}

void OpenWorld::update() {
  if (Stop) return;
  SoundSource& music = *Music;
  if (music.volume < 1) {
    // From volume 0 this takes about 50 frames, and the cap stops the last step from overshooting
    // 1.
    music.volume = std::min(1.0f, music.volume + kFadeStep);
    add_alpha(*Fon, -kFadeStep);
  } else {
    Stop = true;
    object().set_active(false);
  }
}

}  // namespace tf
