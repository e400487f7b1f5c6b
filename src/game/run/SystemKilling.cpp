/*
 * fixed_update() drains the reserve by the camera's speed, then either refreshes the HUD through
 * RenderState() or, once the reserve has run out, advances the game over. CycleBadly leads through
 * the red screen to the pause button's fade, after which CycleGameOver takes the prompt and the
 * score in turn. BadlySet() and AddReserv() only change numbers, and the next physics step acts on
 * them. update() handles nothing but the top-up pulse. EndReserve is never cleared here, so
 * running out is final.
 */
#include "game/run/SystemKilling.h"

#include "engine/core/World.h"
#include "engine/platform/PrefStore.h"
#include "game/actions/Badly.h"
#include "game/common/Convert.h"
#include "game/common/Fade.h"
#include "game/common/Lookup.h"
#include "game/run/CamAnim.h"
#include "game/run/Stars.h"

namespace tf {

void SystemKilling::reflect(TypeBuilder<SystemKilling>& b) {
  b.field("WayPercent", &SystemKilling::WayPercent, "shows the progress percent, \"57%\"")
      .field("MaxDistance", &SystemKilling::MaxDistance,
             "unshifted z that counts as 100 percent; the speed curve's length")
      .state("Result", &SystemKilling::Result, "progress percent of the current step, 0 or more")
      .state("ResultSave", &SystemKilling::ResultSave, "percent last written to WayPercent")
      .field("LineReserve", &SystemKilling::LineReserve, "reserve bar: fill amount = reserve / 100")
      .state("ReserveFloat", &SystemKilling::ReserveFloat, "the reserve")
      .field("ReserveAdd", &SystemKilling::ReserveAdd, "pending top-up, consumed by AddReserv()")
      .field("Convertation", &SystemKilling::Convertation,
             "flight speed / Convertation = reserve drain per physics step")
      .state("SpeedDown", &SystemKilling::SpeedDown, "drain of the last physics step")
      .field("CircleStats", &SystemKilling::CircleStats,
             "top-up indicator: width set to 100, shrinks to 74.5")
      .state("AddActive", &SystemKilling::AddActive, "pulse: 0 idle, 1 requested, -1 shrinking")
      .field("BadlyPointGO", &SystemKilling::BadlyPointGO,
             "low-reserve warning (Image), blinks below 25")
      .state("NoLoopPoint", &SystemKilling::NoLoopPoint, "warning blink: 0 brightening, 1 dimming")
      .state("EndReserve", &SystemKilling::EndReserve,
             "reserve ran out: bar, percent and warning frozen")
      .state("CycleBadly", &SystemKilling::CycleBadly,
             "0 running, 1 ran out, 2 red screen in, 3 pause out and game over")
      .field("BadlyFonGO", &SystemKilling::BadlyFonGO, "red screen (Image) of the game over")
      .field("PauseGO", &SystemKilling::PauseGO,
             "pause button (Image), faded out and disabled at game over")
      .field("TapResetGO", &SystemKilling::TapResetGO, "tap-to-restart prompt (Image)")
      .field("TextResetGO", &SystemKilling::TextResetGO, "text of the prompt (Text)")
      .field("FonScorGO", &SystemKilling::FonScorGO, "score background (Image)")
      .field("TextScorGO", &SystemKilling::TextScorGO, "score text (Text)")
      .state("CycleGameOver", &SystemKilling::CycleGameOver,
             "0 not started, 1 prompt and score fading in, 2 done")
      .state("ScoreNaw", &SystemKilling::ScoreNaw, "distance reached")
      .field("Sound_GameOver", &SystemKilling::Sound_GameOver,
             "played once on the camera's sound source at game over")
      .field("NoCollision", &SystemKilling::NoCollision, "enabled at game over")
      .field("AssembleName", &SystemKilling::AssembleName,
             "preference key of the level's best distance")
      .field("Music", &SystemKilling::Music, "level music, faded out with the score")
      .field("Lessons", &SystemKilling::Lessons, "optional: disabled at game over when set")
      .field("ResetFloatAdd", &SystemKilling::ResetFloatAdd,
             "world shift along z; camera z + this = unshifted distance")
      .op("BadlySet", &SystemKilling::BadlySet)
      .op("AddReserv", &SystemKilling::AddReserv)
      .op("RenderState", &SystemKilling::RenderState);
}

void SystemKilling::BadlySet() {
  // From 30 this leaves -10; the next physics step sees that and begins the game over, unless a
  // top-up lifts the reserve first.
  ReserveFloat -= 40;
  component_of<Stars>(object(), "Stars").Hits -= 1;
}

void SystemKilling::AddReserv() {
  ReserveFloat += ReserveAdd;
  // Clearing it means a repeated call without a new top-up adds nothing, though it still restarts
  // the pulse.
  ReserveAdd = 0;
  if (ReserveFloat > 100) ReserveFloat = 100;
  AddActive = 1;
}

void SystemKilling::RenderState() {
  LineReserve->set_fill_amount(ReserveFloat / 100);

  // Evaluated step by step in 32-bit float, as the percent has always been computed.
  const float z = object().position().z;
  // With MaxDistance 1000, z 70 and a shift of 500, rest goes 930, 430, 43000, 43, and p is 57.
  // Merging the steps could round differently and, after truncation, show another percent.
  float rest = MaxDistance - z;
  rest = rest - ResetFloatAdd;
  rest = rest * 100;
  rest = rest / MaxDistance;
  const float p = 100 - rest;
  Result = trunc_to_int32(p);
  // Only the lower end is limited; beyond MaxDistance the percent goes over 100.
  if (Result < 0) Result = 0;
  // The text is rewritten only on a change. Both values start at 0, so the label keeps its initial
  // text until 1 percent is reached.
  if (Result != ResultSave) {
    WayPercent->text = std::to_string(Result) + "%";
    ResultSave = Result;
  }

  Object& warning = *BadlyPointGO;
  // Hiding the warning leaves its alpha and NoLoopPoint alone, so the blink later resumes where it
  // stopped.
  if (ReserveFloat >= 25) {
    warning.set_active(false);
    return;
  }
  if (!warning.active_in_hierarchy()) warning.set_active(true);
  Image& blink = image_of(BadlyPointGO);
  if (NoLoopPoint == 0) {
    if (blink.color.a < 1) {
      add_alpha(blink, 0.1f);
      return;
    }
    // Falls through to the dimming below in the same step, so the blink does not pause at full
    // brightness.
    NoLoopPoint = 1;
  }
  if (NoLoopPoint == 1) {
    if (blink.color.a > 0)
      add_alpha(blink, -0.1f);
    else
      NoLoopPoint = 0;
  }
}

void SystemKilling::fixed_update() {
  CamAnim& cam = component_of<CamAnim>(object(), "CamAnim");

  // At speed 0.5 and Convertation 10 the drain is 0.05 per step. Convertation must not be 0: with
  // the camera moving forward, the infinite drain would end the run at once.
  SpeedDown = cam.DoubleSpeed / Convertation;
  ReserveFloat -= SpeedDown;

  // Stays true in later steps while the reserve is this low, so CycleBadly is set back to 1 each
  // time and passes through stages 1 and 2 again. That costs no delay once the red screen has
  // reached its alpha.
  if (ReserveFloat <= 0.5f) {
    CycleBadly = 1;
    EndReserve = true;
    LineReserve->set_fill_amount(0);
  }

  // Skipped from the very step the reserve runs out, otherwise RenderState() would overwrite the
  // bar just set to 0.
  if (!EndReserve) RenderState();

  if (CycleBadly == 1) {
    BadlyFonGO->set_active(true);
    CycleBadly = 2;
  }
  if (CycleBadly == 2) {
    Image& red = image_of(BadlyFonGO);
    // From alpha 0, two additions of 0.3 are enough. Until then the return below holds back the
    // pause button's fade and the camera's slowing.
    if (static_cast<double>(red.color.a) < 0.6) {
      add_alpha(red, 0.3f);
      return;
    }
    CycleBadly = 3;
  }
  if (CycleBadly != 3) return;

  // Pause button out; the game over starts once it is fully faded.
  Image& pause = image_of(PauseGO);
  // The alpha stays at or below 0 after the fade, so the CycleGameOver test is what limits
  // start_game_over() to one call.
  if (pause.color.a > 0)
    add_alpha(pause, -0.1f);
  else if (CycleGameOver == 0)
    start_game_over(cam);

  // The camera slows to a stop.
  if (cam.speed > 0.01f)
    cam.speed -= 0.01f;
  else
    cam.set_enabled(false);

  // Prompt, then score, fade in; the music fades with the score.
  if (CycleGameOver == 1) {
    Image& tap = image_of(TapResetGO);
    // The prompt image's alpha times its text too; from 0 it takes about seven steps, and only
    // then does the score begin.
    if (tap.color.a < 0.7f) {
      add_alpha(tap, 0.1f);
      add_alpha(text_of(TextResetGO), 0.1f);
    } else {
      Text& score = text_of(TextScorGO);
      if (score.color.a < 0.7f) {
        add_alpha(score, 0.02f);
        add_alpha(image_of(FonScorGO), 0.02f);
        // Tied to the score's fade of about 35 steps from alpha 0, so the volume drops by roughly
        // 0.7 in total.
        Music->volume -= 0.02f;
      } else {
        CycleGameOver = 2;
      }
    }
  }
}

// Runs once, from fixed_update(), when the pause button has faded out. It sets CycleGameOver to 1
// before returning, so the prompt starts fading in within the same physics step.
void SystemKilling::start_game_over(CamAnim& cam) {
  if (Object* lessons = Lessons.get()) lessons->set_active(false);
  NoCollision->set_active(true);
  CycleGameOver = 1;
  // A camera without a Badly component still gets its game over.
  if (auto* b = object().get<Badly>()) b->BadlyNaw = 2;
  component_of<SoundSource>(object(), "SoundSource").play_once(Sound_GameOver);
  cam.Go = false;
  PauseGO->set_active(false);
  TapResetGO->set_active(true);
  TextResetGO->set_active(true);
  FonScorGO->set_active(true);
  TextScorGO->set_active(true);
  // Adding the shift keeps the score in level distance: z 120 after a shift of 500 scores 620.
  ScoreNaw = trunc_to_int32(object().position().z + ResetFloatAdd);
  Prefs& prefs = world().prefs();
  prefs.set_int("LastLevels", 0);
  text_of(TextScorGO).text = std::to_string(ScoreNaw);
  // The stored best only rises: with 750 saved, a run of 620 leaves it and one of 810 replaces it.
  if (prefs.get_int(AssembleName) < ScoreNaw) prefs.set_int(AssembleName, ScoreNaw);
  object().set_layer(2);
}

void SystemKilling::update() {
  // A top-up during the shrink sets AddActive back to 1, which restarts the pulse from full width.
  if (AddActive == 1) {
    CircleStats->set_width(100);
    AddActive = -1;
  }
  if (AddActive == -1) {
    RectTransform& circle = *CircleStats;
    // Tested before subtracting, so the width ends below 75: 17 frames of 1.5 take it from 100 to
    // 74.5, and the next frame sets the pulse idle.
    if (circle.width() > 75)
      circle.set_width(circle.width() - 1.5f);
    else
      AddActive = 0;
  }
}

}  // namespace tf
