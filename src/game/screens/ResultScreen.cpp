#include "game/screens/ResultScreen.h"

#include <algorithm>
#include <string>

#include "engine/core/World.h"
#include "engine/platform/PrefStore.h"
#include "game/common/Metres.h"

namespace tf {

namespace {

// The finish calls the rating the step it sees the table fully in; whichever of the two runs
// first in a step, the rating is final by the second such step.
constexpr int32_t kRatingSteps = 2;

}  // namespace

void ResultScreen::reflect(TypeBuilder<ResultScreen>& b) {
  b.field("Run", &ResultScreen::Run,
          "the level's finish: its AssembleName is the best-distance key")
      .field("Rating", &ResultScreen::Rating, "the camera's star rating")
      .field("Table", &ResultScreen::Table, "the result table image the finish fades in")
      .field("DistanceText", &ResultScreen::DistanceText, "gets the run's distance, \"<run> m\"")
      .field("BestText", &ResultScreen::BestText, "gets \"BEST <best> m\", the best after this run")
      .field("NewBest", &ResultScreen::NewBest, "enabled when the run beat the stored best")
      .field("StarsText", &ResultScreen::StarsText, "gets \"<rating> / 3 STARS\"")
      .field("Next", &ResultScreen::Next,
             "next-level button, enabled with the rating; empty on the last level");
}

void ResultScreen::start() { best_before_ = world().prefs().get_int(Run->AssembleName); }

void ResultScreen::fixed_update() {
  if (done_ || Table->alpha() <= 0) return;
  if (!shown_) {
    shown_ = true;
    const int32_t run = world().prefs().get_int(Run->AssembleName);
    DistanceText->text = metres(run);
    BestText->text = "BEST " + metres(std::max(run, best_before_));
    NewBest->set_active(run > best_before_);
  }
  if (Table->alpha() >= 1 && ++full_steps_ >= kRatingSteps) {
    done_ = true;
    StarsText->text = std::to_string(Rating->Hits) + " / 3 STARS";
    if (Next) Next->set_active(true);
  }
}

}  // namespace tf
