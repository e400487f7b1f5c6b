// The run controller on the flying camera: the reserve (0..100 energy), its drain by the flight
// speed, the HUD (reserve bar, progress percent, low-reserve warning, top-up pulse) and the
// game-over sequence (red screen, pause button out, camera slowing, score, best distance).
#pragma once

#include <cstdint>
#include <string>

#include "engine/audio/SoundSource.h"
#include "engine/content/Registry.h"
#include "engine/core/Assets.h"
#include "engine/core/Component.h"
#include "engine/ui/Ui.h"

namespace tf {

class CamAnim;

class SystemKilling : public Component {
 public:
  static constexpr const char* kTypeName = "SystemKilling";
  static void reflect(TypeBuilder<SystemKilling>& b);

  Ref<Text> WayPercent;    // shows the progress percent, "57%"
  float MaxDistance = 0;   // unshifted z that counts as 100 percent; the speed curve's length
  Ref<Image> LineReserve;  // reserve bar: fill amount = reserve / 100
  float ReserveAdd = 0;    // pending top-up, consumed by AddReserv()
  float Convertation = 1;  // flight speed / Convertation = reserve drain per physics step
  Ref<RectTransform> CircleStats;  // top-up indicator: width set to 100, shrinks to 74.5
  ObjRef BadlyPointGO;             // low-reserve warning (Image), blinks below 25
  ObjRef BadlyFonGO;               // red screen (Image) of the game over
  ObjRef PauseGO;                  // pause button (Image), faded out and disabled at game over
  ObjRef TapResetGO;               // tap-to-restart prompt (Image)
  ObjRef TextResetGO;              // text of the prompt (Text)
  ObjRef FonScorGO;                // score background (Image)
  ObjRef TextScorGO;               // score text (Text)
  SoundRef Sound_GameOver;         // played once on the camera's sound source at game over
  ObjRef NoCollision;              // enabled at game over
  std::string AssembleName;        // preference key of the level's best distance
  Ref<SoundSource> Music;          // level music, faded out with the score
  ObjRef Lessons;                  // optional: disabled at game over when set
  float ResetFloatAdd = 0;         // world shift along z; camera z + this = unshifted distance

  // Hazard penalty: reserve -40 (no bound), one star hit off the camera's Stars.
  void BadlySet();
  // Top-up: reserve += ReserveAdd (at most 100), ReserveAdd = 0, pulse requested.
  void AddReserv();
  // Reserve bar, progress percent and low-reserve warning.
  void RenderState();

  // The run is over: the reserve has run out (the game-over sequence is under way or done), or
  // the finish line has switched the run controller off.
  bool run_over() const { return EndReserve || !enabled(); }
  // The game-over screen is complete: the prompt and the score have faded in.
  bool game_over_shown() const { return CycleGameOver == 2; }

  void fixed_update() override;
  void update() override;

 private:
  void start_game_over(CamAnim& cam);

  int32_t Result = 0;         // progress percent of the current step, 0 or more
  int32_t ResultSave = 0;     // percent last written to WayPercent
  float ReserveFloat = 100;   // the reserve
  float SpeedDown = 0;        // drain of the last physics step
  int32_t AddActive = 0;      // pulse: 0 idle, 1 requested, -1 shrinking
  int32_t NoLoopPoint = 0;    // warning blink: 0 brightening, 1 dimming
  bool EndReserve = false;    // reserve ran out: bar, percent and warning frozen
  int32_t CycleBadly = 0;     // 0 running, 1 ran out, 2 red screen in, 3 pause out and game over
  int32_t CycleGameOver = 0;  // 0 not started, 1 prompt and score fading in, 2 done
  int32_t ScoreNaw = 0;       // distance reached
};

}  // namespace tf
