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
  b.field("ThisBase", &BaseOpen::ThisBase)
      .field("Levels", &BaseOpen::Levels)
      .field("OpenLevels", &BaseOpen::OpenLevels)
      .field("BlokLevels", &BaseOpen::BlokLevels)
      .field("LevelsList", &BaseOpen::LevelsList)
      .field("LevelsListName", &BaseOpen::LevelsListName)
      .state("AssembleL", &BaseOpen::AssembleL)
      .state("SyclesNaw", &BaseOpen::SyclesNaw)
      .state("SyclesOpen", &BaseOpen::SyclesOpen)
      .field("MusicPlay", &BaseOpen::MusicPlay)
      .field("Fon2", &BaseOpen::Fon2)
      .field("Fon2GO", &BaseOpen::Fon2GO)
      .state("TimeDown", &BaseOpen::TimeDown)
      .field("Loading", &BaseOpen::Loading)
      .field("Sound", &BaseOpen::Sound);
}

void BaseOpen::start() {
  if (!ThisBase) return;
  Prefs& prefs = world().prefs();
  if (prefs.has_key("AssembleL"))
    AssembleL = prefs.get_int("AssembleL");
  else
    prefs.set_int("AssembleL", AssembleL);
  SyclesOpen = true;
}

void BaseOpen::update() {
  if (!SyclesOpen) return;
  if (SyclesNaw >= static_cast<int32_t>(Levels.size())) {
    SyclesOpen = false;
    return;
  }
  const Array<SpriteRef>& sprites = SyclesNaw <= AssembleL ? OpenLevels : BlokLevels;
  Levels.at(SyclesNaw)->sprite = sprites.at(SyclesNaw);
  ++SyclesNaw;
}

void BaseOpen::on_press() {
  AssembleL = world().prefs().get_int("AssembleL");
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
    music.volume = std::max(0.0f, music.volume - kFadeStep);
    add_alpha(cover, kFadeStep);
  } else {
    TimeDown = false;
    world().load_scene(LevelsListName.at(LevelsList));
  }
}

}  // namespace tf
