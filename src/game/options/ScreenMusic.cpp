/*
 * Fades a piece in by counting updates, while the stored music switch governs the mute separately
 * from the volume, so a muted piece still completes its fade.
 */
#include "game/options/ScreenMusic.h"

#include <algorithm>

#include "engine/core/World.h"
#include "engine/platform/PrefStore.h"
#include "game/common/Lookup.h"

namespace tf {

namespace {
constexpr float kFadeStep = 0.01f;  // volume per frame
}  // namespace

void ScreenMusic::reflect(TypeBuilder<ScreenMusic>& b) {
  b.field("Vol", &ScreenMusic::Vol, "volume (0..1) the piece is faded in to")
      .field("Delay", &ScreenMusic::Delay, "frames before the fade-in starts")
      .state("aus", &ScreenMusic::aus, "the source on this object, taken at start-up")
      .state("waited", &ScreenMusic::waited, "frames since start-up");
}

void ScreenMusic::start() {
  // The field name is carried over by hand, because assigning a fresh Ref replaces the whole
  // value.
  const char* name = aus.field_name();
  aus = Ref<SoundSource>(&component_of<SoundSource>(object(), "aus"));
  aus.set_field_name(name);
  follow_switch();
}

void ScreenMusic::follow_switch() {
  const int32_t off = world().prefs().get_int("MusicVoulme");
  if (off == 0)
    aus->mute = false;
  else if (off == 1)
    aus->mute = true;
}

void ScreenMusic::update() {
  follow_switch();
  SoundSource& s = *aus;
  // With Delay 60, updates 1 to 60 only count; the 61st makes the first volume step.
  if (waited < Delay) {
    ++waited;
    return;
  }
  // Capped at Vol; a volume already above it is not lowered.
  if (s.volume < Vol) s.volume = std::min(Vol, s.volume + kFadeStep);
}

}  // namespace tf
