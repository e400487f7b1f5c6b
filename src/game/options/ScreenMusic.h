// The music of a screen that ends a run (the game over, the result table): the level music
// fades out as the run ends, and this piece takes over so the screen is never silent. When its
// object becomes active, the sound source on that object (a music source holding the piece,
// looping, at volume 0) starts; after `Delay` frames its volume rises by 0.01 a frame up to
// `Vol`. Every frame from its first on, the stored "MusicVoulme" (missing: 0) mutes it at 1 and
// unmutes it at 0, as the music switch does the level music. Counted in frames, so it runs
// while the game is frozen too.
#pragma once

#include "engine/audio/SoundSource.h"
#include "engine/content/Registry.h"
#include "engine/core/Component.h"

namespace tf {

class ScreenMusic : public Component {
 public:
  static constexpr const char* kTypeName = "ScreenMusic";
  static void reflect(TypeBuilder<ScreenMusic>& b);

  float Vol = 0.6f;  // volume (0..1) the piece is faded in to
  int Delay = 60;    // frames before the fade-in starts (while the level music fades out)

  void start() override;
  void update() override;

 private:
  void follow_switch();

  Ref<SoundSource> aus;  // the source on this object, taken at start-up
  int waited = 0;        // frames since start-up
};

}  // namespace tf
