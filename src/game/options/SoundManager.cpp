/*
 * Holds both switches as fields and keeps the store in step when a button is pressed. Start-up
 * loads the fields, presses flip them, and update carries the music field to the source. The
 * effects field mutes nothing by itself: effects follow the stored value.
 */
#include "game/options/SoundManager.h"

#include "engine/core/World.h"
#include "engine/platform/PrefStore.h"
#include "game/options/SavedOptions.h"

namespace tf {

void SoundManager::reflect(TypeBuilder<SoundManager>& b) {
  b.field("MusicVoulme", &SoundManager::MusicVoulme, "0 music on, 1 off")
      .field("SFXVoulme", &SoundManager::SFXVoulme, "0 effects on, 1 off")
      .field("musicS", &SoundManager::musicS, "the music the switch mutes")
      .field("SFXIMAGE", &SoundManager::SFXIMAGE, "the effects button's image; may be empty")
      .field("MUSICIMAGE", &SoundManager::MUSICIMAGE, "the music button's image; may be empty")
      .field("offSFX", &SoundManager::offSFX, "effects switch sprite while effects are muted")
      .field("onSFX", &SoundManager::onSFX, "effects switch sprite while effects play")
      .field("offMUSIC", &SoundManager::offMUSIC, "music switch sprite while the music is muted")
      .field("onMUSIC", &SoundManager::onMUSIC, "music switch sprite while the music plays")
      .op("muteMusic", &SoundManager::muteMusic)
      .op("muteSFX", &SoundManager::muteSFX);
}

namespace {

// The stored switch state under `key`: 0 or 1, or `fallback` when absent or anything else.
int32_t stored_switch(const Prefs& prefs, const char* key, int32_t fallback) {
  if (!prefs.has_key(key)) return fallback;
  int32_t v = prefs.get_int(key);
  // A stored 7, say, counts as absent and gives the fallback.
  return v == 0 || v == 1 ? v : fallback;
}

}  // namespace

void SoundManager::start() {
  const Prefs& prefs = world().prefs();
  MusicVoulme = stored_switch(prefs, "MusicVoulme", MusicVoulme);
  SFXVoulme = stored_switch(prefs, "SFXVoulme", SFXVoulme);
  // The range check still matters after loading, because the fallback is the designer's value and
  // may be neither 0 nor 1; the sprite then stays as it is.
  if (MUSICIMAGE && (MusicVoulme == 0 || MusicVoulme == 1))
    MUSICIMAGE->sprite = MusicVoulme == 0 ? onMUSIC : offMUSIC;
  if (SFXIMAGE && (SFXVoulme == 0 || SFXVoulme == 1))
    SFXIMAGE->sprite = SFXVoulme == 0 ? onSFX : offSFX;
  // Mutes or unmutes the music at once rather than at the first regular update.
  update();
}

void SoundManager::update() {
  if (MusicVoulme == 1)
    musicS->mute = true;
  else if (MusicVoulme == 0)
    musicS->mute = false;
}

void SoundManager::muteMusic() {
  // Flips field, store and sprite together; the source itself follows at the next update. A value
  // other than 0 or 1 makes the press do nothing.
  if (MusicVoulme == 1) {
    MusicVoulme = 0;
    world().prefs().set_int("MusicVoulme", 0);
    if (MUSICIMAGE) MUSICIMAGE->sprite = onMUSIC;
  } else if (MusicVoulme == 0) {
    MusicVoulme = 1;
    world().prefs().set_int("MusicVoulme", 1);
    if (MUSICIMAGE) MUSICIMAGE->sprite = offMUSIC;
  }
}

void SoundManager::muteSFX() {
  if (SFXVoulme == 1) {
    SFXVoulme = 0;
    world().prefs().set_int("SFXVoulme", 0);
    if (SFXIMAGE) {
      SFXIMAGE->color = Color{0, 1, 0, 1};
      SFXIMAGE->sprite = onSFX;
    }
  } else if (SFXVoulme == 0) {
    SFXVoulme = 1;
    world().prefs().set_int("SFXVoulme", 1);
    if (SFXIMAGE) SFXIMAGE->sprite = offSFX;
  }
  // Must come after the set_int calls, since it reads the switch back from the store, not from the
  // field.
  apply_effects_switch(world());
}

}  // namespace tf
