/*
 * Swaps the clip of the shared music source at start-up, but only when the scene asks for a
 * different one.
 */
#include "game/options/MusicPiece.h"

namespace tf {

void MusicPiece::reflect(TypeBuilder<MusicPiece>& b) {
  b.field("Music", &MusicPiece::Music, "the scene's music source")
      .field("clip", &MusicPiece::clip, "the piece this scene plays");
}

void MusicPiece::start() {
  if (!clip || Music->clip.path == clip.path) return;
  Music->clip = clip;
  // Silenced before `play`, so the new piece is not heard at the old volume.
  Music->volume = 0;
  Music->play();
}

}  // namespace tf
