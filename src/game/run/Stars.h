// The star rating on the camera: counts the star hits left in the run (one per hazard penalty),
// turns them into 0..3 stars at the finish, keeps the best rating and fills the medal.
#pragma once

#include <cstdint>
#include <string>

#include "engine/content/Registry.h"
#include "engine/core/Assets.h"
#include "engine/core/Component.h"
#include "engine/ui/Ui.h"

namespace tf {

class Stars : public Component {
 public:
  static constexpr const char* kTypeName = "Stars";
  static void reflect(TypeBuilder<Stars>& b);

  Ref<Image> Med;    // the medal
  SpriteRef Stars0;  // medal sprites for 0..3 stars
  SpriteRef Stars1;
  SpriteRef Stars2;
  SpriteRef Stars3;
  int32_t Hits = 5;       // star hits left; the rating after FinishCall()
  std::string ReitStars;  // preference key of the level's best rating

  // Rating from Hits (see rating()), stored when it beats the best read at start-up; shows the
  // medal sprite and starts the medal fill.
  void FinishCall();
  // Stars for `hits_left` star hits left: <=0: 0, 1-2: 1, 3-4: 2, >=5: 3.
  static int32_t rating(int32_t hits_left);

  void start() override;
  void fixed_update() override;

 private:
  int32_t GetHits = 0;      // best rating stored at start-up
  int32_t PuskProcess = 0;  // medal fill: 1 running, 0 not
};

}  // namespace tf
