/*
 * Serves two roles in the level select. The painter reads the stored progress in start and then
 * paints one button per update until SyclesOpen is cleared. A level button checks the progress
 * anew on a press; if its level is open, TimeDown lets fixed_update fade the cover and music and
 * finally load the scene.
 */
#include "game/menu/BaseOpen.h"

#include <algorithm>

#include "engine/core/World.h"
#include "engine/platform/PrefStore.h"
#include "game/common/Fade.h"
#include "game/common/Lookup.h"

namespace tf {

namespace {
constexpr float kFadeStep = 0.02f;  // cover alpha and music volume per physics step
}  // namespace

void BaseOpen::reflect(TypeBuilder<BaseOpen>& b) {
  b.field("ThisBase", &BaseOpen::ThisBase, "this instance is the level painter")
      .field("Levels", &BaseOpen::Levels, "painter: the level buttons' images, by level index")
      .field("OpenLevels", &BaseOpen::OpenLevels,
             "painter: sprite of each level when open (same index)")
      .field("BlokLevels", &BaseOpen::BlokLevels,
             "painter: sprite of each level when blocked (same index)")
      .field("LevelsList", &BaseOpen::LevelsList, "button: index of this button's level")
      .field("LevelsListName", &BaseOpen::LevelsListName,
             "button: scene name of each level, by index")
      .state("AssembleL", &BaseOpen::AssembleL, "progress as last read from the store")
      .state("SyclesNaw", &BaseOpen::SyclesNaw, "index of the next level button to paint")
      .state("SyclesOpen", &BaseOpen::SyclesOpen, "painting is running")
      .field("MusicPlay", &BaseOpen::MusicPlay, "the menu music, faded out before a level loads")
      .field("Fon2", &BaseOpen::Fon2, "the cover faded in before a level loads")
      .field("Fon2GO", &BaseOpen::Fon2GO, "the cover's object; enabled on an accepted press")
      .state("TimeDown", &BaseOpen::TimeDown, "the fade before loading is running")
      .field("Loading", &BaseOpen::Loading, "loading indicator; enabled on an accepted press")
      .field("Sound", &BaseOpen::Sound,
             "played once on this object's SoundSource per accepted press");
}

void BaseOpen::start() {
  // Ordinary buttons stop here, so SyclesOpen stays false and their update does nothing.
  if (!ThisBase) return;
  Prefs& prefs = world().prefs();
  if (prefs.has_key("AssembleL"))
    AssembleL = prefs.get_int("AssembleL");
  else
    prefs.set_int("AssembleL", AssembleL);
  // Set after the progress is read, since update compares each index with AssembleL.
  SyclesOpen = true;
}

void BaseOpen::update() {
  if (!SyclesOpen) return;
  // An empty Levels list ends here on the first update.
  if (SyclesNaw >= static_cast<int32_t>(Levels.size())) {
    SyclesOpen = false;
    return;
  }
  // With progress 2, buttons 0 to 2 get open sprites and 3 onward blocked ones. Both lists use the
  // level's own index, so level 3 takes BlokLevels[3], not the first entry.
  const Array<SpriteRef>& sprites = SyclesNaw <= AssembleL ? OpenLevels : BlokLevels;
  Levels.at(SyclesNaw)->sprite = sprites.at(SyclesNaw);
  ++SyclesNaw;
}

void BaseOpen::on_press() {
  // Read here because start skips the buttons, whose AssembleL would otherwise still be 0.
  AssembleL = world().prefs().get_int("AssembleL");
  // With progress 2, a button with LevelsList 2 goes on and one with 3 stops.
  if (AssembleL < LevelsList) return;  // blocked
  TimeDown = true;
  Loading->set_active(true);
  Fon2GO->set_active(true);
  component_of<SoundSource>(object(), "Sound").play_once(Sound);
}

void BaseOpen::fixed_update() {
  if (!TimeDown) return;
  Image& cover = *Fon2;
  if (cover.alpha() < 1) {
    SoundSource& music = *MusicPlay;
    // Music that starts quieter than full reaches 0 before the cover is opaque, so the clamp keeps
    // the volume from going negative.
    music.volume = std::max(0.0f, music.volume - kFadeStep);
    add_alpha(cover, kFadeStep);
  } else {
    // Cleared before the load so that a later physics step does not ask for the scene again.
    TimeDown = false;
    world().load_scene(LevelsListName.at(LevelsList));
  }
}

}  // namespace tf
