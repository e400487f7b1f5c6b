// Sound sources: a clip with volume, pitch, mute and loop; play() restarts the source's clip,
// play_once() overlays a one-shot. Every play is logged as a "sound" event. An attached
// backend (OpenAL) makes them heard; headless the null backend only keeps the state.
#pragma once

#include <string>

#include "engine/core/Assets.h"
#include "engine/core/Component.h"
#include "engine/core/Errors.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/platform/AudioBackend.h"

namespace tf {

template <class T>
class TypeBuilder;

class SoundSource : public Component {
 public:
  static constexpr const char* kTypeName = "SoundSource";
  static void reflect(TypeBuilder<SoundSource>& b);

  SoundRef clip;
  float volume = 1;  // 0..1
  float pitch = 1;   // 0 is silence
  bool mute = false;
  bool loop = false;
  bool play_on_awake = false;
  bool music = false;  // music rather than a sound effect (for mixing)

  // Whether the source is silent now: its own mute, or the world's effects switch
  // (World::effects_muted) for a source that is not music.
  bool silenced() const;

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

}  // namespace tf
