// Sound sources: a clip with volume, pitch, mute and loop; play() restarts the source's clip,
// play_once() overlays a one-shot. Every play is logged as a "sound" event. An attached
// backend (OpenAL) makes them heard; headless the null backend only keeps the state.
#pragma once

#include <string>

#include "engine/content/Assets.h"
#include "engine/content/Registry.h"
#include "engine/core/Component.h"

namespace tf {

class SoundSource : public Component {
 public:
  static constexpr const char* kTypeName = "SoundSource";
  static void reflect(TypeBuilder<SoundSource>& b);

  SoundRef clip;
  float volume = 1;   // 0..1
  float pitch = 1;    // 0 is silence
  bool mute = false;
  bool loop = false;
  bool play_on_awake = false;
  bool music = false;  // music rather than a sound effect (for mixing)

  void play();
  void play_once(const SoundRef& c);
  void stop();
  bool playing() const { return playing_; }
  // Increments on every play/play_once/stop, so a backend can notice requests.
  uint32_t request_serial() const { return serial_; }
  const SoundRef& last_one_shot() const { return last_one_shot_; }

  void awake() override;
  void on_disable() override;

 private:
  bool playing_ = false;
  uint32_t serial_ = 0;
  SoundRef last_one_shot_;
};

// Heard output. The world's default backend is silent.
class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  // Called when a source starts its clip, plays a one-shot or stops.
  virtual void on_play(SoundSource& s, const SoundRef& clip, bool one_shot) = 0;
  virtual void on_stop(SoundSource& s) = 0;
  // Called once per frame: follow volumes, pitches, mutes and the global pause.
  virtual void sync(World& w) = 0;
};

class NullAudio : public AudioBackend {
 public:
  void on_play(SoundSource&, const SoundRef&, bool) override {}
  void on_stop(SoundSource&) override {}
  void sync(World&) override {}
};

void register_audio_types(Registry& r);

}  // namespace tf
