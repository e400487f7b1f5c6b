#include "game/screens/PauseGame.h"

#include "engine/core/World.h"
#include "game/actions/Shooting.h"
#include "game/common/Fade.h"
#include "game/common/Lookup.h"
#include "game/run/SystemKilling.h"
#include "game/screens/StartPanel.h"

namespace tf {

namespace {

constexpr float kFadeStep = 0.1f;    // alpha and fill amount per physics step
constexpr float kMusicStep = 0.01f;  // music volume per frame
constexpr float kPressFill = 0.1f;   // the pause press needs the table's fill amount below this

// The run of this scene is over (see SystemKilling::run_over()); a scene without a run
// controller never ends one.
bool run_over(const World& w) {
  const SystemKilling* run = w.find_component<SystemKilling>();
  return run && run->run_over();
}

}  // namespace

void PauseGame::reflect(TypeBuilder<PauseGame>& b) {
  b.field("FonRend", &PauseGame::FonRend,
          "curtain fade-out runs while set; cleared when both are uncovered")
      .field("Pause", &PauseGame::Pause, "the pause button")
      .field("Continie", &PauseGame::Continie, "a continue button (pause table or start panel)")
      .field("DefaultGo", &PauseGame::DefaultGo,
             "a scene-change button: covers with the curtains, loads NameLevel")
      .field("TableRT", &PauseGame::TableRT, "the table's image: alpha and fill amount animated")
      .field("TableAll", &PauseGame::TableAll,
             "the table's root: enabled on opening, disabled once closed")
      .field("PauseRT", &PauseGame::PauseRT,
             "the pause button's image: fades out while the table opens")
      .field("ReloadFon1GO", &PauseGame::ReloadFon1GO,
             "first curtain (an Image); covers first, uncovers last")
      .field("ReloadFon2GO", &PauseGame::ReloadFon2GO, "second curtain (an Image)")
      .field("NameLevel", &PauseGame::NameLevel, "scene name a scene-change press loads")
      .field("PauseLoad", &PauseGame::PauseLoad,
             "click played once on this object's SoundSource per accepted press")
      .state("PitchAudio", &PauseGame::PitchAudio,
             "music pitch at start-up, restored when the table has closed")
      .state("NoLoop", &PauseGame::NoLoop,
             "0 idle, 1 opening, -1 closing, 2 reload requested, -2 reloading")
      .field("ColliderNoTap", &PauseGame::ColliderNoTap,
             "enabled while the pause table is up, disabled on continue")
      .state("shot", &PauseGame::shot, "the scene's first Shooting, captured at start-up")
      .field("Music", &PauseGame::Music, "the level music")
      .field("Vol", &PauseGame::Vol,
             "volume (0..1) the music is faded in to (pause-button instance only)")
      .state("NoLoopMus", &PauseGame::NoLoopMus, "the music fade-in has not finished");
}

void PauseGame::start() {
  shot = world().find_component<Shooting>();
  PitchAudio = Music->pitch;
}

void PauseGame::play_click() {
  component_of<SoundSource>(object(), "PauseLoad").play_once(PauseLoad);
}

void PauseGame::on_press() {
  // Each test reads the phase as the one before left it: one role per press at most.
  if (Pause) press_pause();
  // Continue only once the table is fully shown and the game frozen, so that the closing never
  // runs against an opening that is still going on.
  if (Continie && NoLoop == 0 && world().time_scale() == 0 && TableRT->alpha() >= 1) {
    world().set_time_scale(1);
    begin_closing();
    play_click();
  }
  if (DefaultGo && NoLoop == 0 && !leaving_scene()) {
    world().set_time_scale(1);
    NoLoop = 2;
    play_click();
    // A table still opening would freeze the game in the step it is fully shown, and the
    // curtains would stand still half drawn: the opening stops, the curtains' fade takes the
    // table out.
    for (PauseGame* p : world().find_components<PauseGame>())
      if (p->NoLoop == 1) p->NoLoop = 0;
  }
}

void PauseGame::begin_closing() {
  NoLoop = -1;
  ColliderNoTap->set_active(false);
  shot->canShot = true;
}

bool PauseGame::leaving_scene() const {
  for (const PauseGame* p : world().find_components<PauseGame>())
    if (p->NoLoop == 2 || p->NoLoop == -2) return true;
  return false;
}

bool PauseGame::table_can_open() const {
  // A new pause only once the table has closed: its root is disabled in the same step that
  // ends the closing, while the fill amount already drops below 0.1 a few steps earlier.
  if (TableRT->fill_amount() >= kPressFill || NoLoop != 0 || TableAll->active_self()) return false;
  // Nothing opens over the end of the run (its game-over or result screen is on its way) or
  // under the curtains of a scene change.
  if (run_over(world()) || leaving_scene()) return false;
  // The start panel freezes the game by itself; a pause table opening over it would stop its
  // fade-in half way, and neither table could then close.
  const StartPanel* panel = world().find_component<StartPanel>();
  return !(panel && panel->holds_screen());
}

void PauseGame::press_pause() {
  shot->canShot = false;
  if (!table_can_open()) return;
  NoLoop = 1;
  TableAll->set_active(true);
  play_click();
  ColliderNoTap->set_active(true);
}

void PauseGame::on_application_pause(bool paused) {
  // The run stands still while the window is away; the player comes back to the pause table.
  // Only an opening counts: a refused press would turn shooting off under a closing table.
  if (paused && Pause && table_can_open()) press_pause();
}

void PauseGame::on_disable() {
  // No step of this instance moves its table any more: a table half open or half closed would
  // stay so, with buttons that cannot work. It goes at once.
  if (!Pause || (NoLoop != 1 && NoLoop != -1) || object().destroying()) return;
  Image& table = *TableRT;
  table.set_alpha(0);
  table.set_fill_amount(0);
  TableAll->set_active(false);
  ColliderNoTap->set_active(false);
  shot->canShot = true;
  Music->pitch = PitchAudio;
  NoLoop = 0;
}

void PauseGame::update() {
  if (!Pause || !NoLoopMus) return;
  SoundSource& music = *Music;
  if (music.volume < Vol)
    music.volume += kMusicStep;
  else
    NoLoopMus = false;
}

void PauseGame::fixed_update() {
  if (FonRend) {
    // The second curtain covered last and is uncovered first.
    Image& second = image_of(ReloadFon2GO);
    if (second.alpha() > 0) {
      add_alpha(second, -kFadeStep);
    } else {
      Image& first = image_of(ReloadFon1GO);
      if (first.alpha() > 0) {
        add_alpha(first, -kFadeStep);
      } else {
        FonRend = false;
        ReloadFon1GO->set_active(false);
        ReloadFon2GO->set_active(false);
      }
    }
  }

  // The run ended under an opening table: it closes again, so that nothing stands over the
  // game over or the result.
  if (NoLoop == 1 && run_over(world())) begin_closing();

  if (NoLoop == 1) {
    Image& table = *TableRT;
    if (table.alpha() < 1) {
      add_alpha(*PauseRT, -kFadeStep);
      add_alpha(table, kFadeStep);
      add_fill(table, kFadeStep);
    } else {
      NoLoop = 0;
      Music->pitch = 0;
      world().set_time_scale(0);
    }
  }

  if (NoLoop == -1) {
    Image& table = *TableRT;
    if (table.alpha() > 0) {
      add_alpha(*PauseRT, kFadeStep);
      add_alpha(table, -kFadeStep);
      add_fill(table, -kFadeStep);
    } else {
      NoLoop = 0;
      TableAll->set_active(false);
      Music->pitch = PitchAudio;
    }
  }

  if (NoLoop == 2) {
    ReloadFon1GO->set_active(true);
    ReloadFon2GO->set_active(true);
    NoLoop = -2;
  }

  if (NoLoop == -2) {
    Image& table = *TableRT;
    if (table.alpha() > 0) {
      add_alpha(table, -kFadeStep);
      add_fill(table, -kFadeStep);
    }
    // The curtains cover one after the other; the load comes in a step of its own.
    Image& first = image_of(ReloadFon1GO);
    if (first.alpha() < 1) {
      add_alpha(first, kFadeStep);
    } else {
      Image& second = image_of(ReloadFon2GO);
      if (second.alpha() < 1) {
        add_alpha(second, kFadeStep);
      } else {
        NoLoop = 0;
        // The music may be a keeper that outlives this scene: it must not arrive silenced.
        Music->pitch = PitchAudio;
        world().load_scene(NameLevel);
      }
    }
  }
}

}  // namespace tf
