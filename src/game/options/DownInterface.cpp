/*
 * Runs a sound switch and a distance total that share nothing but the preference store. `start`
 * sets up whichever roles the flags choose, and a press matters only to the switch. For the
 * switch, `start` and `on_press` both set `SoundActive` first and then call `DoingSound`, which
 * brings the pause, the sprite and the store in line with it.
 */
#include "game/options/DownInterface.h"

#include "engine/core/World.h"
#include "engine/platform/PrefStore.h"

namespace tf {

namespace {
constexpr const char* kSoundKey = "SoundActive";
constexpr const char* kTotalKey = "AllDistance";
}  // namespace

void DownInterface::reflect(TypeBuilder<DownInterface>& b) {
  b.field("ThisSound", &DownInterface::ThisSound, "acts as the sound switch")
      .field("ThisDistance", &DownInterface::ThisDistance, "acts as the distance total")
      .field("RectSound", &DownInterface::RectSound, "the switch's image")
      .field("SpriteSyes", &DownInterface::SpriteSyes, "shown while sound is on")
      .field("SpriteSno", &DownInterface::SpriteSno, "shown while sound is off")
      .state("SoundActive", &DownInterface::SoundActive, "1 on, 0 off")
      .field("ScoreArray", &DownInterface::ScoreArray,
             "how many keys of ArrayDist, from the first, are added up")
      .state("ToolkingArray", &DownInterface::ToolkingArray, "next key of ArrayDist to add")
      .state("AssembleDist", &DownInterface::AssembleDist, "running total")
      .field("ArrayDist", &DownInterface::ArrayDist, "best-distance keys of the levels")
      .field("Distance", &DownInterface::Distance, "shows the total")
      .op("DoingSound", &DownInterface::DoingSound)
      .op("DoingDistance", &DownInterface::DoingDistance);
}

void DownInterface::start() {
  if (ThisSound) {
    Prefs& prefs = world().prefs();
    // The key is tested first because a missing one reads as 0, which would mean off. `DoingSound`
    // then stores the 1, so the key exists from the first start on.
    SoundActive = prefs.has_key(kSoundKey) ? prefs.get_int(kSoundKey) : 1;
    DoingSound();
  }
  if (ThisDistance) DoingDistance();
}

void DownInterface::DoingSound() {
  if (SoundActive == 0) {
    world().set_audio_paused(true);
    RectSound->sprite = SpriteSno;
  }
  if (SoundActive == 1) {
    world().set_audio_paused(false);
    RectSound->sprite = SpriteSyes;
  }
  world().prefs().set_int(kSoundKey, SoundActive);
}

void DownInterface::DoingDistance() {
  Prefs& prefs = world().prefs();
  // `ToolkingArray` is kept between calls, so a second call adds nothing and shows the same total.
  // `ScoreArray` must not exceed the length of `ArrayDist`.
  while (ToolkingArray < ScoreArray) {
    // Wraps like the 32-bit integers it adds rather than overflowing.
    AssembleDist =
        static_cast<int32_t>(static_cast<uint32_t>(AssembleDist) +
                             static_cast<uint32_t>(prefs.get_int(ArrayDist.at(ToolkingArray))));
    ++ToolkingArray;
  }
  Distance->text = std::to_string(AssembleDist);
  prefs.set_int(kTotalKey, AssembleDist);
}

void DownInterface::on_press() {
  if (!ThisSound) return;
  // Any value but 0 turns to 0, so a stored 5, which `DoingSound` ignores, becomes off at the
  // first press and on at the second.
  SoundActive = SoundActive == 0 ? 1 : 0;
  DoingSound();
}

}  // namespace tf
