// Puts the scene's own piece on the music that survives scene loads. The music keeper carries
// one sound source from scene to scene and never changes it, so without this the first scene's
// piece would play everywhere. At start-up, if `Music` (the scene's music source; after the
// keeper's hand-over, the surviving one) holds another clip than `clip`, its clip becomes `clip`,
// its volume 0 and it plays from the start, so the scene's own music fade (the menu's opening,
// the level's pause-button fade-in) brings the new piece in. The same piece goes on untouched:
// a reload or the next level of the same group never restarts it. An empty `clip` changes
// nothing.
#pragma once

#include "engine/audio/SoundSource.h"
#include "engine/content/Registry.h"
#include "engine/core/Assets.h"
#include "engine/core/Component.h"

namespace tf {

class MusicPiece : public Component {
 public:
  static constexpr const char* kTypeName = "MusicPiece";
  static void reflect(TypeBuilder<MusicPiece>& b);

  Ref<SoundSource> Music;  // the scene's music source
  SoundRef clip;           // the piece this scene plays

  void start() override;
};

}  // namespace tf
