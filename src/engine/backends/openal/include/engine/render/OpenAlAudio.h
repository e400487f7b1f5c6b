// Sound through OpenAL Soft: clips (WAV, Ogg Vorbis) loaded once per path (a scene's all at
// its load), one voice per sound source for its clip, a small pool of voices for overlapping
// one-shots, the global pause.
// Plays that are not loops pass the one-shot gate (audio/OneShotGate.h: a source repeating a
// clip within 0.12 s, or a fifth play of a clip still sounding four times, is dropped), and
// the device's output limiter is on where OpenAL Soft offers it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/SoundSource.h"

namespace tf {

class OpenAlAudio : public AudioBackend {
 public:
  static constexpr int kOneShotVoices = 16;

  // Opens `device` (null: the system default); null with `error` set when it cannot.
  static std::unique_ptr<OpenAlAudio> open(const char* device, std::string& error);
  // A device that mixes into memory instead of a sound card (OpenAL Soft's loopback): nothing
  // sounds until render() mixes the next frames, so a test records exactly what a run sounds
  // like, at `sample_rate` frames per second. Null with `error` set when there is no loopback.
  static std::unique_ptr<OpenAlAudio> open_loopback(int sample_rate, std::string& error);
  ~OpenAlAudio() override;
  OpenAlAudio(const OpenAlAudio&) = delete;
  OpenAlAudio& operator=(const OpenAlAudio&) = delete;

  void on_play(SoundSource& s, const SoundRef& clip, bool one_shot) override;
  void on_stop(SoundSource& s) override;
  // Follows every source's volume, pitch (0 or less is silence: the voice holds still), mute
  // and loop, the world's audio pause and its suspension; releases voices of sources gone;
  // starts sources found playing that were never heard (a backend attached to a running world).
  void sync(World& w) override;

  // What is heard, for tests and tools.
  struct VoiceState {
    bool exists = false;
    bool playing = false;  // audible: started, not paused, not ended
    bool paused = false;   // held (global pause, suspension or pitch 0)
    bool looping = false;
    float gain = 0;
    std::string clip;
  };
  VoiceState voice(const SoundSource& s) const;
  // Pool voices of one-shots: those sounding now, and those held.
  std::vector<VoiceState> one_shots() const;
  std::size_t cached_clips() const;
  // Clips are decoded into device buffers when a scene loads: every sound its objects and
  // templates name (SceneAssets), on the first play or sync after the load. Counted so far:
  // clips decoded so (prepared), and clips decoded by a play because nothing prepared them
  // (first use: the frame that plays them hitches).
  int prepared_loads() const;
  int first_use_loads() const;
  // On by default; off decodes each clip on its first play (a test's point of comparison).
  void set_prepare_at_load(bool on);
  // A loopback device's next `frames` frames of output, after the limiter: interleaved left and
  // right samples, -1..1 (not dithered: silence is 0). Empty for any other device.
  std::vector<float> render(std::size_t frames);

 private:
  OpenAlAudio();
  // Takes the ALCdevice `device` (closed on failure); `format` is null, or the loopback's
  // channels and sample type attributes (4 ints).
  static std::unique_ptr<OpenAlAudio> on_device(void* device, const int* format, int sample_rate,
                                                std::string& error);
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// The OpenAL backend, or the silent null backend when no device opens (said once on stderr).
std::unique_ptr<AudioBackend> make_audio_backend(const char* device = nullptr);

}  // namespace tf
