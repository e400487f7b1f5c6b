#include "game/options/Settings.h"

#include "engine/anim/Animation.h"
#include "engine/core/World.h"
#include "engine/platform/PrefStore.h"
#include "game/common/Fade.h"
#include "game/common/Lookup.h"

namespace tf {

namespace {

constexpr const char* kKey = "GraphicsSave";
constexpr float kFaceStep = 0.1f;  // face alpha per frame

}  // namespace

void Settings::reflect(TypeBuilder<Settings>& b) {
  b.field("ThisRuleSetting", &Settings::ThisRuleSetting, "acts as the settings button")
      .field("BarsArray", &Settings::BarsArray,
             "the two option bars (0 and 1), each with an Animation")
      .field("SettAnim", &Settings::SettAnim, "the button's own clips: 0 on opening, 1 on closing")
      .field("BarAnim", &Settings::BarAnim,
             "the bars' clips (0 and 1); 0's length is the lock time")
      .state("NonTapTap", &Settings::NonTapTap, "1 closed, 2 opening, -1 open, -2 closing")
      .field("ThisSettingGraphics", &Settings::ThisSettingGraphics, "acts as the graphics button")
      .field("SpriteArray", &Settings::SpriteArray, "the button's own sprite for levels 1, 2, 3")
      .field("Face", &Settings::Face, "faded out before a level change and back in after it")
      .state("GraphicsSave", &Settings::GraphicsSave,
             "current level 1..3, mirrored under \"GraphicsSave\"")
      .state("MiniBat", &Settings::MiniBat,
             "0 idle; 1/2/3 fading out of level 1/2/3; 11/22/33 fading in")
      .op("OnDown", &Settings::OnDown);
}

void Settings::awake() {
  if (!ThisSettingGraphics) return;
  Prefs& prefs = world().prefs();
  if (prefs.has_key(kKey)) {
    GraphicsSave = prefs.get_int(kKey);
    QualitySett();
  } else {
    // First launch: 2 is stored, the configured level and the designer's sprite stay.
    GraphicsSave = 2;
    prefs.set_int(kKey, 2);
  }
}

void Settings::QualitySett() {
  if (GraphicsSave < 1 || GraphicsSave > 3) return;
  world().set_quality_level(GraphicsSave);
  component_of<Image>(object(), "SpriteArray").sprite = SpriteArray.at(GraphicsSave - 1);
}

void Settings::open_or_close(int32_t moving, int settings_clip, int bar0_clip, int bar1_clip) {
  NonTapTap = moving;
  component_of<Animation>(object(), "SettAnim").play(SettAnim.at(settings_clip).name());
  component_of<Animation>(*BarsArray.at(0), "BarsArray").play(BarAnim.at(bar0_clip).name());
  component_of<Animation>(*BarsArray.at(1), "BarsArray").play(BarAnim.at(bar1_clip).name());
  // The lock lasts as long as bar clip 0, measured on the first bar, which holds it.
  float lock =
      component_of<Animation>(*BarsArray.at(0), "BarsArray").clip_length(BarAnim.at(0).name());
  start_routine("ResetTime",
                Routine().wait(lock).then([this] { NonTapTap = NonTapTap == 2 ? -1 : 1; }));
}

void Settings::OnDown() {
  if (ThisRuleSetting) {
    // On opening bar 0 plays clip 0 and bar 1 clip 1; on closing they swap.
    if (NonTapTap == 1)
      open_or_close(2, 0, 0, 1);
    else if (NonTapTap == -1)
      open_or_close(-2, 1, 1, 0);
  }
  if (ThisSettingGraphics && MiniBat == 0 && GraphicsSave >= 1 && GraphicsSave <= 3)
    MiniBat = GraphicsSave;
}

void Settings::update() {
  if (!ThisSettingGraphics || MiniBat == 0) return;
  // Blocks in the order 1, 11, 2, 22, 3, 33; each sees MiniBat as the one before left it, so a
  // level switch is followed by the first fade-in step in the same frame.
  static constexpr int32_t kOrder[3][3] = {{1, 11, 2}, {2, 22, 3}, {3, 33, 1}};
  Image& face = *Face;
  for (const auto& [out, in, next] : kOrder) {
    if (MiniBat == out) {
      if (face.alpha() > 0) {
        add_alpha(face, -kFaceStep);
      } else {
        GraphicsSave = next;
        MiniBat = in;
        world().set_quality_level(next);
        component_of<Image>(object(), "SpriteArray").sprite = SpriteArray.at(next - 1);
        world().prefs().set_int(kKey, next);
      }
    }
    if (MiniBat == in) {
      if (face.alpha() < 1) {
        add_alpha(face, kFaceStep);
      } else {
        MiniBat = 0;
        return;
      }
    }
  }
}

}  // namespace tf
