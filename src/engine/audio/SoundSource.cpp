/*
 * Keeps whether a source is playing and passes each start and stop on to the world's audio; every
 * such call raises serial_, so two plays of the same clip can be told apart.
 */
#include "engine/audio/SoundSource.h"

#include "engine/core/World.h"

namespace tf {

void SoundSource::awake() {
  if (play_on_awake && clip) play();
}

bool SoundSource::silenced() const { return mute || (!music && world().effects_muted()); }

void SoundSource::play() {
  playing_ = true;
  ++serial_;
  world().log_event("sound", object().path() + ": " + (clip ? clip.path : "(no clip)"));
  world().audio().on_play(*this, clip, false);
}

void SoundSource::play_once(const SoundRef& c) {
  // playing_ stays untouched, so a one-shot neither starts nor ends the source's main sound.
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

}  // namespace tf
