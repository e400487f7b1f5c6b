// The finish's result texts: the run's distance, the best distance, a "NEW BEST" badge when the
// run beat the best stored before it, the star rating and, where a next level exists, its
// button. Reads only: the best is taken from the preference store at start-up (before the
// finish overwrites it), the run's distance from the store once the result table starts fading
// in (the finish has written it by then), the rating from the camera's Stars once the table is
// fully in and the finish has handed over to it. Shows nothing after a game over, since only
// the finish fades the table in. Sits on an object that is active from the level's start (not
// under the end screen), so that its start-up comes before the finish.
#pragma once

#include <cstdint>

#include "engine/content/Registry.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Ui.h"
#include "game/run/Finish.h"
#include "game/run/Stars.h"

namespace tf {

class ResultScreen : public Component {
 public:
  static constexpr const char* kTypeName = "ResultScreen";
  static void reflect(TypeBuilder<ResultScreen>& b);

  Ref<Finish> Run;         // the level's finish: its AssembleName is the best-distance key
  Ref<Stars> Rating;       // the camera's star rating
  Ref<Image> Table;        // the result table image the finish fades in
  Ref<Text> DistanceText;  // gets "<run> m"
  Ref<Text> BestText;      // gets "BEST <best> m", the best after this run
  ObjRef NewBest;          // enabled when the run beat the stored best
  Ref<Text> StarsText;     // gets "<rating> / 3 STARS"
  ObjRef Next;             // next-level button, enabled with the rating; none on the last level

  void start() override;
  void fixed_update() override;

  // The result is complete: the table is fully in, the rating written, the next button shown.
  bool shown() const { return done_; }

 private:
  int32_t best_before_ = 0;  // best distance stored when the level opened
  bool shown_ = false;       // distance texts written
  int32_t full_steps_ = 0;   // physics steps seen with the table fully in
  bool done_ = false;        // rating written, next button enabled
};

}  // namespace tf
