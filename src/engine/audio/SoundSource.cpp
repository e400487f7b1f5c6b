#include "engine/audio/SoundSource.h"

#include "engine/core/World.h"

namespace tf {

void SoundSource::reflect(TypeBuilder<SoundSource>& b) {
  b.field("clip", &SoundSource::clip, "the clip it plays")
      .field("volume", &SoundSource::volume, "loudness, 0..1")
      .field("pitch", &SoundSource::pitch, "playback speed factor; 0 is silence")
      .field("mute", &SoundSource::mute, "silent while true (still plays on)")
      .field("loop", &SoundSource::loop, "starts again at the end")
      .field("play_on_awake", &SoundSource::play_on_awake, "starts playing when the object starts")
      .field("music", &SoundSource::music, "music rather than a sound effect (for mixing)")
      .state("playing", &SoundSource::playing_, "a clip is playing");
}

void SoundSource::awake() {
  if (play_on_awake && clip) play();
}

void SoundSource::play() {
  playing_ = true;
  ++serial_;
  world().log_event("sound", object().path() + ": " + (clip ? clip.path : "(no clip)"));
  world().audio().on_play(*this, clip, false);
}

void SoundSource::play_once(const SoundRef& c) {
  ++serial_;
  last_one_shot_ = c;
  world().log_event("sound", object().path() + ": " + (c ? c.path : "(no clip)") + " once");
  world().audio().on_play(*this, c, true);
}

void SoundSource::stop() {
  playing_ = false;
  ++serial_;
  world().audio().on_stop(*this);
}

void SoundSource::on_disable() {
  if (playing_) stop();
}

void register_audio_types(Registry& r) { r.add<SoundSource>(); }

}  // namespace tf
