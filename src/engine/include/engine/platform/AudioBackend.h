// The audio device behind an interface: the OpenAL backend in a window, silence headless.
#pragma once

namespace tf {

class SoundSource;
class World;
struct SoundRef;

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

}  // namespace tf
