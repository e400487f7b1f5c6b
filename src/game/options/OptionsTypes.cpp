/*
 * Enters the component types of the options and sound code in the registry, one call per type.
 */
#include "engine/content/Registry.h"
#include "game/options/CreditsPanel.h"
#include "game/options/DontDestroyOnLoad.h"
#include "game/options/DownInterface.h"
#include "game/options/MusicPiece.h"
#include "game/options/OptionsPanel.h"
#include "game/options/SFX_Randomly.h"
#include "game/options/ScreenMusic.h"
#include "game/options/Settings.h"
#include "game/options/SfxMuter.h"
#include "game/options/SoundManager.h"

namespace tf {

// Declares the options and sound components.
void register_options_types(Registry& r) {
  // Serves as both the settings button and the graphics button: flags on each instance choose the
  // role, so one entry is enough.
  r.add<Settings>();
  r.add<DownInterface>();
  r.add<SoundManager>();
  r.add<SfxMuter>();
  r.add<SFX_Randomly>();
  r.add<DontDestroyOnLoad>();
  r.add<MusicPiece>();
  r.add<OptionsPanel>();
  r.add<CreditsPanel>();
  r.add<ScreenMusic>();
}

}  // namespace tf
