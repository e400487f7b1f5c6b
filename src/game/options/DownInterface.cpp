#include "game/options/DownInterface.h"

#include "engine/core/World.h"
#include "engine/platform/PrefStore.h"

namespace tf {

namespace {
constexpr const char* kSoundKey = "SoundActive";
constexpr const char* kTotalKey = "AllDistance";
}  // namespace

void DownInterface::reflect(TypeBuilder<DownInterface>& b) {
  b.field("ThisSound", &DownInterface::ThisSound)
      .field("ThisDistance", &DownInterface::ThisDistance)
      .field("RectSound", &DownInterface::RectSound)
      .field("SpriteSyes", &DownInterface::SpriteSyes)
      .field("SpriteSno", &DownInterface::SpriteSno)
      .state("SoundActive", &DownInterface::SoundActive)
      .field("ScoreArray", &DownInterface::ScoreArray)
      .state("ToolkingArray", &DownInterface::ToolkingArray)
      .state("AssembleDist", &DownInterface::AssembleDist)
      .field("ArrayDist", &DownInterface::ArrayDist)
      .field("Distance", &DownInterface::Distance)
      .op("DoingSound", &DownInterface::DoingSound)
      .op("DoingDistance", &DownInterface::DoingDistance);
}

void DownInterface::start() {
  if (ThisSound) {
    Prefs& prefs = world().prefs();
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
  SoundActive = SoundActive == 0 ? 1 : 0;
  DoingSound();
}

}  // namespace tf
