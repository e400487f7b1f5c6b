/*
 * Plays a world's sounds through OpenAL. Each SoundSource that plays gets a main voice of its own,
 * while one-shots share a fixed pool; both record what should be heard, and reconcile() brings the
 * OpenAL source in line with that. on_play and on_stop act at once, and sync(), meant to be called
 * again and again, follows the sources' settings, drops voices of vanished sources and updates the
 * limiter's gain. Decoded clips are cached by path until the backend is destroyed. OpenAL's
 * current context is shared by the process, so entry points select theirs before making source or
 * buffer calls.
 */
#include "engine/render/OpenAlAudio.h"

#include <AL/al.h>
#include <AL/alc.h>
#if __has_include(<AL/alext.h>)
#include <AL/alext.h>
#endif
#ifndef ALC_OUTPUT_LIMITER_SOFT
#define ALC_OUTPUT_LIMITER_SOFT 0x199A  // the browser's OpenAL ships no alext.h; asked at run time
#endif

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <set>
#include <unordered_map>
#include <unordered_set>

#include "AudioClip.h"
#include "OneShotGate.h"
#include "OutputLimiter.h"
#include "engine/content/Content.h"
#include "engine/core/World.h"
#include "engine/world/SceneAssets.h"
#include "engine/world/SceneBuilder.h"

namespace tf {

namespace {

// One OpenAL source together with the state it should have. The same type serves main voices and
// the pool. `active` without `started` is a play still waiting, for example because the world is
// paused.
struct Voice {
  ALuint source = 0;
  ALuint buffer = 0;
  ObjectHandle owner;
  // Used as a lookup key and not dereferenced: the component may be gone and its address reused,
  // which the handle in `owner` reveals.
  const SoundSource* owner_ptr = nullptr;
  // For pool voices: once false it stays so until the voice is reused, and the last settings are
  // kept.
  bool owner_alive = true;
  bool active = false;   // played and neither stopped nor ended
  bool started = false;  // alSourcePlay done for the current play
  float gain = 1, pitch = 1;
  bool loop = false;
  bool music = false;   // its source is music (the effects switch leaves it alone)
  uint64_t serial = 0;  // order of plays, for stealing the oldest one-shot
  std::string clip;
};

float gain_of(const SoundSource& s) {
  return s.silenced() ? 0.0f : std::clamp(s.volume, 0.0f, 1.0f);
}

}  // namespace

struct OpenAlAudio::Impl {
  ALCdevice* device = nullptr;
  ALCcontext* context = nullptr;
  bool loopback = false;  // a loopback device: mixed by render(), never heard
  std::map<std::string, ALuint> buffers;
  std::map<ALuint, double> lengths;             // seconds per buffer
  std::map<ALuint, audio::PeakEnvelope> peaks;  // per buffer
  audio::OneShotGate gate;
  audio::OutputLimiter limiter;
  std::chrono::steady_clock::time_point opened = std::chrono::steady_clock::now();
  // Paths that could not be loaded, so a bad clip is reported once and not read again at each
  // play.
  std::set<std::string> failed;
  std::unordered_map<const SoundSource*, Voice> voices;
  std::vector<Voice> pool;
  // Sources this backend has already met. sync() starts a playing source on its own account only
  // if it is not in here.
  std::unordered_set<const SoundSource*> seen;
  bool paused = false;
  uint64_t serial = 0;
  // Clips decoded for a newly loaded scene, and on first play; the scene last prepared.
  bool prepare_at_load = true;
  bool preparing = false;
  int prepared_loads = 0, first_use_loads = 0;
  const World* prepared_world = nullptr;
  uint64_t prepared_builds = 0;

  // Decodes every sound the world's scene names (SceneAssets), once per scene load.
  void prepare_scene(World& w) {
    // The build counter is compared as well as the world, so a new scene in the same world is
    // prepared too.
    if (!prepare_at_load || (prepared_world == &w && prepared_builds == scenes_built(w))) return;
    prepared_world = &w;
    prepared_builds = scenes_built(w);
    // Makes buffer_for count these loads as prepared instead of first-use.
    preparing = true;
    for (const std::string& s : scene_assets(w).sounds) buffer_for(w, SoundRef{{s}});
    preparing = false;
  }

  void current() const { alcMakeContextCurrent(context); }

  // The source sits on the listener with no distance falloff, so a sound's position in the world
  // does not affect it.
  ALuint new_source() {
    ALuint s = 0;
    alGenSources(1, &s);
    alSourcei(s, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(s, AL_POSITION, 0, 0, 0);
    alSourcef(s, AL_ROLLOFF_FACTOR, 0);
    return s;
  }

  // Returns 0 for an empty reference or a clip that cannot be loaded, which callers treat as
  // nothing to play. The cache is asked first, then the list of failures, and only then is the
  // file decoded.
  ALuint buffer_for(World& w, const SoundRef& clip) {
    if (!clip) return 0;
    Content* content = content_of(w);
    // The cache key is the stored path, so references that resolve to the same path share one
    // buffer.
    std::string path = content ? content->stored_path(clip.path) : clip.path;
    auto it = buffers.find(path);
    if (it != buffers.end()) return it->second;
    if (failed.count(path)) return 0;
    // Picks one of the two counters and increments it; a load that fails below is counted too.
    ++(preparing ? prepared_loads : first_use_loads);
    audio::PcmClip pcm;
    std::string err = audio::load_clip(path, pcm);
    if (!err.empty()) {
      std::fprintf(stderr, "audio: %s\n", err.c_str());
      failed.insert(path);
      return 0;
    }
    ALenum fmt = pcm.channels == 1 ? (pcm.bits == 8 ? AL_FORMAT_MONO8 : AL_FORMAT_MONO16)
                                   : (pcm.bits == 8 ? AL_FORMAT_STEREO8 : AL_FORMAT_STEREO16);
    ALuint b = 0;
    alGenBuffers(1, &b);
    // OpenAL copies the samples, so `pcm` may go when this returns.
    alBufferData(b, fmt, pcm.data.data(), static_cast<ALsizei>(pcm.data.size()), pcm.sample_rate);
    if (alGetError() != AL_NO_ERROR) {
      std::fprintf(stderr, "audio: %s: the device refused the samples\n", path.c_str());
      alDeleteBuffers(1, &b);
      failed.insert(path);
      return 0;
    }
    buffers[path] = b;
    // Kept beside the buffer because the samples are gone by then: the gate needs the length, the
    // limiter the peaks.
    lengths[b] = static_cast<double>(pcm.frames()) / pcm.sample_rate;
    peaks[b] = audio::PeakEnvelope::of(pcm);
    return b;
  }

  // Copies the source's present settings without touching OpenAL; reconcile() applies them. `loop`
  // is taken for main voices alone, as a one-shot must end even if its source loops.
  void follow(Voice& v, const SoundSource& s, bool main) {
    v.gain = gain_of(s);
    v.pitch = s.pitch;
    v.music = s.music;
    if (main) v.loop = s.loop;
  }

  // Brings the OpenAL source in line with what the voice should do now.
  void reconcile(Voice& v) {
    // OpenAL's own state is asked each time, because a clip that reaches its end stops without
    // telling this code.
    ALint state = AL_INITIAL;
    alGetSourcei(v.source, AL_SOURCE_STATE, &state);
    if (!v.active) {
      if (state == AL_PLAYING || state == AL_PAUSED) alSourceStop(v.source);
      return;
    }
    // `started` tells a finished clip from a source that start() has stopped and that has not
    // played yet; without it a sound begun during a pause would be taken for ended.
    if (v.started && state == AL_STOPPED) {  // a clip that ran to its end
      v.active = false;
      return;
    }
    alSourcef(v.source, AL_GAIN, v.gain);
    alSourcei(v.source, AL_LOOPING, v.loop ? AL_TRUE : AL_FALSE);
    // A pitch of 0 is silence: the voice holds still until the pitch comes back.
    bool run = !paused && v.pitch > 0 && v.buffer != 0;
    // OpenAL accepts only a pitch above 0, so 0 is never passed on and the voice is paused
    // instead. Large values are cut: 12 becomes 10.
    if (v.pitch > 0) alSourcef(v.source, AL_PITCH, std::min(v.pitch, 10.0f));
    if (run) {
      if (!v.started) {
        alSourcePlay(v.source);
        v.started = true;
      } else if (state == AL_PAUSED) {
        // Playing a paused source resumes it where it stopped.
        alSourcePlay(v.source);
      }
    } else if (state == AL_PLAYING) {
      alSourcePause(v.source);
    }
  }

  // Points a voice at a new clip and plays it if it may run now. The voice must already be in
  // `voices` or `pool`, because limit_output() goes through those to count it.
  void start(Voice& v, ALuint buffer, const std::string& clip) {
    // OpenAL refuses to change the buffer of a playing or paused source, so it is stopped first.
    alSourceStop(v.source);
    alSourcei(v.source, AL_BUFFER, static_cast<ALint>(buffer));
    v.buffer = buffer;
    v.clip = clip;
    // A clip that failed to load leaves the voice inactive, with the old sound stopped.
    v.active = buffer != 0;
    v.started = false;
    v.serial = ++serial;
    limit_output();  // before the new voice is heard
    reconcile(v);
  }

  // The listener's gain from the peaks of every voice that sounds or is about to.
  void limit_output() {
    float sum = 0;
    auto add = [&](const Voice& v) {
      if (!v.active || v.buffer == 0) return;
      auto it = peaks.find(v.buffer);
      if (it == peaks.end()) return;
      ALfloat at = 0;  // seconds into the clip; 0 before it starts
      // Before the play has begun, the source's offset does not describe this clip, so 0 is used.
      if (v.started) alGetSourcef(v.source, AL_SEC_OFFSET, &at);
      sum += audio::OutputLimiter::voice_peak(it->second, at, v.gain, v.loop);
    };
    for (const auto& [s, v] : voices) add(v);
    for (const Voice& v : pool) add(v);
    // Real time since opening, not game time, so the limiter's clock also runs while the world is
    // paused.
    const double now =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - opened).count();
    alListenerf(AL_GAIN, limiter.gain(sum, now));
  }

  OpenAlAudio::VoiceState state_of(const Voice& v) const {
    VoiceState st;
    st.exists = true;
    ALint s = AL_INITIAL, loop = 0;
    alGetSourcei(v.source, AL_SOURCE_STATE, &s);
    alGetSourcei(v.source, AL_LOOPING, &loop);
    ALfloat g = 0;
    alGetSourcef(v.source, AL_GAIN, &g);
    st.playing = s == AL_PLAYING;
    // Includes a voice whose first play is still held back.
    st.paused = v.active && s != AL_PLAYING;
    st.looping = loop == AL_TRUE;
    st.gain = g;
    st.clip = v.clip;
    return st;
  }
};

OpenAlAudio::OpenAlAudio() : impl_(std::make_unique<Impl>()) {}

std::unique_ptr<OpenAlAudio> OpenAlAudio::open(const char* device, std::string& error) {
  ALCdevice* d = alcOpenDevice(device);
  if (!d) {
    error = std::string("cannot open the sound device") +
            (device ? std::string(" '") + device + "'" : "");
    return nullptr;
  }
  return on_device(d, nullptr, 0, error);
}

// Takes over the device: it is closed here on failure, otherwise by the destructor. `format` is
// null for a real device; for a loopback one it holds two attribute pairs of name and value.
std::unique_ptr<OpenAlAudio> OpenAlAudio::on_device(void* device, const int* format,
                                                    int sample_rate, std::string& error) {
  ALCdevice* d = static_cast<ALCdevice*>(device);
  // OpenAL Soft's output limiter keeps a burst of sounds from clipping.
  const bool has_limiter = alcIsExtensionPresent(d, "ALC_SOFT_output_limiter") == ALC_TRUE;
  // OpenAL reads this as names and values in turn, ended by the 0 pushed below.
  std::vector<ALCint> attrs;
  if (has_limiter) attrs.insert(attrs.end(), {ALC_OUTPUT_LIMITER_SOFT, ALC_TRUE});
  if (format) {
    attrs.insert(attrs.end(),
                 {format[0], format[1], format[2], format[3], ALC_FREQUENCY, sample_rate});
  }
  attrs.push_back(0);
  ALCcontext* c = alcCreateContext(d, attrs.data());
  if (!c || !alcMakeContextCurrent(c)) {
    // The context can exist and still fail to become current; it must be destroyed before its
    // device is closed.
    if (c) alcDestroyContext(c);
    alcCloseDevice(d);
    error = "cannot create an OpenAL context";
    return nullptr;
  }
  std::unique_ptr<OpenAlAudio> a(new OpenAlAudio());
  a->impl_->device = d;
  a->impl_->context = c;
  a->impl_->loopback = format != nullptr;
  a->impl_->pool.resize(kOneShotVoices);
  // The pool's sources are made once, so a one-shot never has to create one while the game runs.
  for (Voice& v : a->impl_->pool) v.source = a->impl_->new_source();
  alListenerf(AL_GAIN, 1);
  return a;
}

std::unique_ptr<OpenAlAudio> OpenAlAudio::open_loopback(int sample_rate, std::string& error) {
#ifdef ALC_SOFT_loopback
  auto open_dev = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
      alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
  // The render function is looked up here as well, so a loopback object exists only where render()
  // can call it.
  if (!open_dev || !alcGetProcAddress(nullptr, "alcRenderSamplesSOFT")) {
    error = "this OpenAL has no loopback device";
    return nullptr;
  }
  ALCdevice* d = open_dev(nullptr);
  if (!d) {
    error = "cannot open an OpenAL loopback device";
    return nullptr;
  }
  // Float samples: no dither, so silence is exactly 0.
  const int format[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT,
                        ALC_FLOAT_SOFT};
  return on_device(d, format, sample_rate, error);
#else
  (void)sample_rate;
  error = "this OpenAL has no loopback device";
  return nullptr;
#endif
}

std::vector<float> OpenAlAudio::render(std::size_t frames) {
  std::vector<float> out;
#ifdef ALC_SOFT_loopback
  // An ordinary device gives an empty result, as does a request for 0 frames.
  if (!impl_->loopback || frames == 0) return out;
  static const auto render_samples =
      reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
  // Two floats per frame, matching the stereo float format requested in open_loopback.
  out.resize(frames * 2);
  impl_->current();
  render_samples(impl_->device, out.data(), static_cast<ALCsizei>(frames));
#else
  (void)frames;
#endif
  return out;
}

OpenAlAudio::~OpenAlAudio() {
  // The order matters: a buffer still attached to a source cannot be deleted, so the sources go
  // first. Then the context is released and destroyed, and the device is closed last.
  Impl& m = *impl_;
  m.current();
  for (auto& [s, v] : m.voices) {
    alSourceStop(v.source);
    alDeleteSources(1, &v.source);
  }
  for (Voice& v : m.pool) {
    alSourceStop(v.source);
    alDeleteSources(1, &v.source);
  }
  for (auto& [p, b] : m.buffers) alDeleteBuffers(1, &b);
  alcMakeContextCurrent(nullptr);
  alcDestroyContext(m.context);
  alcCloseDevice(m.device);
}

void OpenAlAudio::on_play(SoundSource& s, const SoundRef& clip, bool one_shot) {
  Impl& m = *impl_;
  m.current();
  m.prepare_scene(s.world());  // a scene that plays sounds while it loads
  // Noted before anything can refuse the play, so sync() does not start it a second time.
  m.seen.insert(&s);
  ALuint buffer = m.buffer_for(s.world(), clip);
  ObjectHandle h = s.object().handle();
  // Repeats and crowds of one clip are dropped (game time: nothing new sounds while paused).
  if (buffer && (one_shot || !s.loop)) {
    // The object's index fills the upper 32 bits and its generation the lower: index 3, generation
    // 2 gives 12884901890. The id belongs to the object, so two sources on one object count as one
    // for the gate.
    const uint64_t id = (static_cast<uint64_t>(h.index) << 32) | h.generation;
    // A refused play returns before a voice is touched, so what the source was playing goes on.
    if (!m.gate.admit(id, clip.path, m.lengths[buffer], s.world().game_time())) return;
  }
  if (!one_shot) {
    Voice& v = m.voices[&s];
    // A new map entry has source 0, which is not a valid OpenAL name; a later play reuses the
    // source made here.
    if (!v.source) v.source = m.new_source();
    v.owner = h;
    v.owner_ptr = &s;
    m.follow(v, s, true);
    m.start(v, buffer, clip.path);
    return;
  }
  // A one-shot without a buffer leaves the pool alone, whereas a main play above still stops the
  // source's old sound.
  if (!buffer) return;
  // A free pool voice, else the one started longest ago.
  Voice* pick = nullptr;
  for (Voice& v : m.pool) {
    // Without this, voices that ended since the last sync() would still look busy and a sounding
    // one might be cut off for nothing.
    if (v.active) m.reconcile(v);  // notices voices that have ended
    if (!v.active) {
      pick = &v;
      break;
    }
  }
  if (!pick)
    pick = &*std::min_element(m.pool.begin(), m.pool.end(),
                              [](const Voice& a, const Voice& b) { return a.serial < b.serial; });
  // Owner data is replaced completely, since the voice may still carry that of the sound it was
  // taken from.
  pick->owner = h;
  pick->owner_ptr = &s;
  pick->owner_alive = true;
  m.follow(*pick, s, false);
  pick->loop = false;
  m.start(*pick, buffer, clip.path);
}

void OpenAlAudio::on_stop(SoundSource& s) {
  Impl& m = *impl_;
  m.current();
  auto it = m.voices.find(&s);
  // An equal address is not enough: the entry may belong to a destroyed component whose memory
  // this one now uses.
  if (it == m.voices.end() || !(it->second.owner == s.object().handle())) return;
  // Just the main voice stops; one-shots of the same source run to their end.
  it->second.active = false;
  m.reconcile(it->second);
}

// Brings the voices in line with the world in a fixed order: vanished owners are removed first,
// then unknown playing sources are started, then settings are copied and applied. The listener's
// gain comes last because it depends on the voices' new gains.
void OpenAlAudio::sync(World& w) {
  Impl& m = *impl_;
  m.current();
  m.prepare_scene(w);
  m.paused = w.audio_paused() || w.suspended() || w.on_hold();
  // Lets an old pointer be checked by address alone, and gives access to the component only if it
  // still exists.
  std::unordered_map<const SoundSource*, SoundSource*> live;
  for (SoundSource* s : w.find_components<SoundSource>()) live[s] = s;
  auto alive = [&](const Voice& v) {
    auto it = live.find(v.owner_ptr);
    return it != live.end() && it->second->object().handle() == v.owner;
  };
  // Voices of sources that are gone.
  for (auto it = m.voices.begin(); it != m.voices.end();) {
    if (!alive(it->second)) {
      alSourceStop(it->second.source);
      alDeleteSources(1, &it->second.source);
      it = m.voices.erase(it);
    } else {
      ++it;
    }
  }
  for (auto it = m.seen.begin(); it != m.seen.end();)
    if (!live.count(*it))
      it = m.seen.erase(it);
    else
      ++it;
  // Sources playing that this backend never heard of (it was attached later).
  for (SoundSource* s : w.find_components<SoundSource>()) {
    if (m.seen.count(s)) continue;
    m.seen.insert(s);
    // Goes through on_play like an ordinary play, so a clip that does not loop can still be
    // refused by the gate.
    if (s->playing() && s->clip && !m.voices.count(s)) on_play(*s, s->clip, false);
  }
  for (auto& [ptr, v] : m.voices) {
    // The lookup finds a component because voices without a living owner were erased above.
    m.follow(v, *live[ptr], true);
    m.reconcile(v);
  }
  // One-shots follow their source while it lives, and finish with its last settings after.
  for (Voice& v : m.pool) {
    if (!v.active) continue;
    if (v.owner_alive && alive(v))
      m.follow(v, *live[v.owner_ptr], false);
    else
      v.owner_alive = false;
    // Must stand between follow(), which would overwrite the gain, and reconcile(), which sends it
    // to OpenAL.
    if (!v.music && w.effects_muted()) v.gain = 0;  // an effect outliving its source, too
    m.reconcile(v);
  }
  m.limit_output();
}

OpenAlAudio::VoiceState OpenAlAudio::voice(const SoundSource& s) const {
  impl_->current();
  auto it = impl_->voices.find(&s);
  // The handle is compared as in on_stop, so a new source does not report the voice of an old one
  // at the same address.
  if (it == impl_->voices.end() || !(it->second.owner == s.object().handle())) return {};
  return impl_->state_of(it->second);
}

std::vector<OpenAlAudio::VoiceState> OpenAlAudio::one_shots() const {
  impl_->current();
  std::vector<VoiceState> out;
  // `active` dates from the last reconcile, so a clip that has just ended may still be listed.
  for (const Voice& v : impl_->pool)
    if (v.active) out.push_back(impl_->state_of(v));
  return out;
}

std::size_t OpenAlAudio::cached_clips() const { return impl_->buffers.size(); }
int OpenAlAudio::prepared_loads() const { return impl_->prepared_loads; }
int OpenAlAudio::first_use_loads() const { return impl_->first_use_loads; }
void OpenAlAudio::set_prepare_at_load(bool on) {
  impl_->prepare_at_load = on;
  // Forgetting the world makes the next play or sync() consider the present scene again, although
  // it was not rebuilt.
  impl_->prepared_world = nullptr;
}

// Falls back to a silent backend, so the caller gets an object even without a sound device. The
// reason is printed once per process, however often this is called.
std::unique_ptr<AudioBackend> make_audio_backend(const char* device) {
  std::string err;
  if (auto a = OpenAlAudio::open(device, err)) return a;
  static bool said = false;
  if (!said) {
    said = true;
    std::fprintf(stderr, "audio: %s; sound is off\n", err.c_str());
  }
  return std::make_unique<NullAudio>();
}

}  // namespace tf
