// Clip decoding and the OpenAL backend (on OpenAL Soft's silent "null" output, so the tests
// run on machines without a sound card).
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

#include "AudioClip.h"
#include "engine/render/OpenAlAudio.h"
#include "engine/world/LocalAdsClient.h"
#include "support/RenderHarness.h"

namespace tf {
namespace {

// ---- WAV and Ogg decoding -----------------------------------------------------------------

struct WavLayout {
  uint16_t tag = 1;
  uint16_t channels = 1;
  uint32_t rate = 8000;
  uint16_t bits = 16;
  uint32_t frames = 10;
  bool extensible = false;
  bool odd_chunk_first = false;  // an odd-sized chunk (padded) before "fmt "
  bool data_first = false;
  bool no_data = false;
  int32_t claimed_extra = 0;  // data chunk says it holds this many bytes more than it does
};

void put32(std::vector<uint8_t>& b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void put16(std::vector<uint8_t>& b, uint16_t v) {
  b.push_back(static_cast<uint8_t>(v));
  b.push_back(static_cast<uint8_t>(v >> 8));
}
void tag4(std::vector<uint8_t>& b, const char* t) { b.insert(b.end(), t, t + 4); }

std::vector<uint8_t> wav(const WavLayout& s) {
  std::vector<uint8_t> fmt, data, out;
  put16(fmt, s.extensible ? 0xFFFE : s.tag);
  put16(fmt, s.channels);
  put32(fmt, s.rate);
  uint16_t block = static_cast<uint16_t>(s.channels * s.bits / 8);
  put32(fmt, s.rate * block);
  put16(fmt, block);
  put16(fmt, s.bits);
  if (s.extensible) {
    put16(fmt, 22);
    put16(fmt, s.bits);
    put32(fmt, 0);
    put16(fmt, s.tag);  // first two bytes of the sub-format GUID
    for (int i = 0; i < 14; ++i) fmt.push_back(0);
  }
  for (uint32_t i = 0; i < s.frames * block; ++i) data.push_back(static_cast<uint8_t>(i * 7));
  tag4(out, "RIFF");
  put32(out, 0);
  tag4(out, "WAVE");
  auto chunk = [&](const char* t, const std::vector<uint8_t>& body, uint32_t claimed) {
    tag4(out, t);
    put32(out, claimed);
    out.insert(out.end(), body.begin(), body.end());
    if (body.size() & 1) out.push_back(0);
  };
  if (s.odd_chunk_first) chunk("LIST", {1, 2, 3}, 3);
  if (s.data_first) chunk("data", data, static_cast<uint32_t>(data.size()));
  chunk("fmt ", fmt, static_cast<uint32_t>(fmt.size()));
  if (!s.no_data && !s.data_first)
    chunk("data", data, static_cast<uint32_t>(static_cast<int32_t>(data.size()) + s.claimed_extra));
  return out;
}

TEST(AudioClip, ReadsPcmWavesAndRefusesWhatItCannotPlay) {
  struct Case {
    const char* what;
    WavLayout layout;
    const char* error;  // "" = decodes
    std::size_t frames;
  };
  auto layout = [](auto f) {
    WavLayout s;
    f(s);
    return s;
  };
  const Case cases[] = {
      {"16-bit mono", layout([](WavLayout&) {}), "", 10},
      {"8-bit stereo", layout([](WavLayout& s) {
         s.bits = 8;
         s.channels = 2;
       }),
       "", 10},
      {"extensible PCM", layout([](WavLayout& s) {
         s.extensible = true;
         s.channels = 2;
       }),
       "", 10},
      {"padded odd chunk first", layout([](WavLayout& s) { s.odd_chunk_first = true; }), "", 10},
      {"data cut short keeps whole frames", layout([](WavLayout& s) {
         s.claimed_extra = 1000;
         s.channels = 2;
       }),
       "", 10},
      {"float samples", layout([](WavLayout& s) {
         s.tag = 3;
         s.bits = 32;
       }),
       "encoding", 0},
      {"extensible float", layout([](WavLayout& s) {
         s.extensible = true;
         s.tag = 3;
       }),
       "encoding", 0},
      {"24-bit", layout([](WavLayout& s) { s.bits = 24; }), "sample size", 0},
      {"three channels", layout([](WavLayout& s) { s.channels = 3; }), "channel", 0},
      {"data before fmt", layout([](WavLayout& s) { s.data_first = true; }), "before", 0},
      {"no data", layout([](WavLayout& s) { s.no_data = true; }), "no data", 0},
      {"no samples", layout([](WavLayout& s) { s.frames = 0; }), "no samples", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    audio::PcmClip clip;
    std::string err = audio::decode_wav(wav(c.layout), clip);
    if (!*c.error) {
      ASSERT_EQ(err, "");
      EXPECT_EQ(clip.channels, c.layout.channels);
      EXPECT_EQ(clip.bits, c.layout.bits);
      EXPECT_EQ(clip.sample_rate, static_cast<int>(c.layout.rate));
      EXPECT_EQ(clip.frames(), c.frames);
      EXPECT_EQ(clip.data[1], 7);  // the samples themselves, not the chunk header
    } else {
      EXPECT_NE(err.find(c.error), std::string::npos) << err;
    }
  }
  audio::PcmClip clip;
  EXPECT_NE(audio::decode_wav({'R', 'I', 'F', 'F'}, clip), "");
  std::vector<uint8_t> cut = wav({});
  cut.resize(30);  // inside the fmt chunk
  EXPECT_NE(audio::decode_wav(cut, clip), "");
}

TEST(AudioClip, DecodesOggVorbisAndRejectsGarbage) {
  audio::PcmClip clip;
  ASSERT_EQ(audio::load_clip(std::string(TF_RENDER_TEST_CONTENT) + "/sounds/tone.ogg", clip), "");
  EXPECT_EQ(clip.channels, 1);
  EXPECT_EQ(clip.sample_rate, 22050);
  EXPECT_EQ(clip.bits, 16);
  EXPECT_NEAR(static_cast<double>(clip.frames()), 0.3 * 22050, 200);
  std::vector<uint8_t> junk = {'O', 'g', 'g', 'S', 1, 2, 3, 4, 5, 6, 7, 8};
  EXPECT_NE(audio::decode_ogg(junk, clip), "");
  EXPECT_NE(audio::load_clip("/nonexistent/clip.wav", clip), "");
}

// ---- the OpenAL backend -------------------------------------------------------------------

class OpenAl : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { setenv("ALSOFT_DRIVERS", "null", 1); }
  void SetUp() override {
    std::string err;
    auto a = OpenAlAudio::open(nullptr, err);
    if (!a) GTEST_SKIP() << "no OpenAL output: " << err;
    al = a.get();
    rw.world.set_audio(std::move(a));
  }
  SoundSource& source(const char* name, const char* clip) {
    Object& o = rw.world.create_object(name);
    auto& s = o.add<SoundSource>();
    s.clip.path = clip;
    return s;
  }
  void sync() { rw.world.frame(1.0 / 60); }
  test::RenderWorld rw;
  OpenAlAudio* al = nullptr;
};

TEST_F(OpenAl, SourcesFollowVolumeMuteLoopAndPitch) {
  SoundSource& s = source("Music", "sounds/long.wav");
  s.volume = 0.4f;
  s.loop = true;
  s.play();
  sync();
  auto v = al->voice(s);
  ASSERT_TRUE(v.exists);
  EXPECT_TRUE(v.playing);
  EXPECT_TRUE(v.looping);
  EXPECT_FLOAT_EQ(v.gain, 0.4f);
  s.mute = true;
  sync();
  EXPECT_FLOAT_EQ(al->voice(s).gain, 0);
  s.mute = false;
  s.volume = 3;  // kept to 0..1
  s.loop = false;
  sync();
  EXPECT_FLOAT_EQ(al->voice(s).gain, 1);
  EXPECT_FALSE(al->voice(s).looping);
  // Pitch 0 is silence: the voice holds still, and goes on when the pitch comes back.
  s.pitch = 0;
  sync();
  EXPECT_FALSE(al->voice(s).playing);
  EXPECT_TRUE(al->voice(s).paused);
  s.pitch = 1.2f;
  sync();
  EXPECT_TRUE(al->voice(s).playing);
  s.stop();
  EXPECT_FALSE(al->voice(s).playing);
  EXPECT_FALSE(al->voice(s).paused);
}

TEST_F(OpenAl, TheEffectsSwitchSilencesEveryEffectFromItsFirstSampleButNeverTheMusic) {
  rw.world.set_effects_muted(true);
  SoundSource& music = source("Music", "sounds/long.wav");
  music.music = true;
  music.volume = 0.5f;
  SoundSource& effect = source("Effect", "sounds/long.wav");
  SoundSource& leaving = source("Leaving", "sounds/long.wav");
  SoundRef shot;
  shot.path = "sounds/tone.ogg";
  // As each play starts, before any frame: the effect unmuted by its own code stays silent.
  music.play();
  effect.mute = false;
  effect.play();
  effect.play_once(shot);
  EXPECT_FLOAT_EQ(al->voice(music).gain, 0.5f);
  EXPECT_FLOAT_EQ(al->voice(effect).gain, 0);
  ASSERT_EQ(al->one_shots().size(), 1u);
  EXPECT_FLOAT_EQ(al->one_shots()[0].gain, 0);
  sync();
  EXPECT_FLOAT_EQ(al->voice(effect).gain, 0);
  // Switched on, then off again while a one-shot outlives its source.
  rw.world.set_effects_muted(false);
  sync();
  EXPECT_FLOAT_EQ(al->voice(effect).gain, 1);
  leaving.play_once(shot);
  rw.world.destroy(leaving.object());
  sync();
  std::size_t heard = 0;
  for (auto& o : al->one_shots()) heard += o.gain > 0;
  EXPECT_EQ(heard, 2u);
  rw.world.set_effects_muted(true);
  sync();
  for (auto& o : al->one_shots()) EXPECT_FLOAT_EQ(o.gain, 0);
  EXPECT_FLOAT_EQ(al->voice(effect).gain, 0);
  EXPECT_FLOAT_EQ(al->voice(music).gain, 0.5f);
}

TEST_F(OpenAl, OneShotsOverlapAndTheGlobalPauseHoldsEverything) {
  SoundSource& s = source("Sfx", "sounds/long.wav");
  SoundSource& other = source("OtherSfx", "sounds/long.wav");
  s.play();
  SoundRef shot;
  shot.path = "sounds/tone.ogg";
  s.play_once(shot);
  other.play_once(shot);
  s.play_once(shot);  // the same source again at once: dropped
  sync();
  EXPECT_EQ(al->one_shots().size(), 2u);
  EXPECT_TRUE(al->voice(s).playing);  // one-shots leave the source's own clip alone
  EXPECT_EQ(al->cached_clips(), 2u);  // each loaded once

  struct Hold {
    const char* what;
    bool paused, suspended, ad;
  };
  // A full-screen house ad that loads at once and can be closed at once.
  auto& ads = dynamic_cast<LocalAdsClient&>(rw.world.ads());
  AdsConfig instant;
  instant.load_delay = 0;
  instant.close_delay = 0;
  ads.set_config(instant);
  for (const Hold& h :
       {Hold{"audio pause", true, false, false}, Hold{"window out of focus", false, true, false},
        Hold{"full-screen advertisement", false, false, true}}) {
    SCOPED_TRACE(h.what);
    rw.world.set_audio_paused(h.paused);
    rw.world.set_suspended(h.suspended);
    if (h.ad) {
      ads.load_interstitial();
      ads.show_interstitial();
      ASSERT_TRUE(rw.world.on_hold());
      sync();  // a held frame: only the advertisement and the sound
    } else {
      rw.world.audio().sync(rw.world);  // a suspended world runs no frames
    }
    EXPECT_FALSE(al->voice(s).playing);
    for (auto& o : al->one_shots()) EXPECT_TRUE(o.paused && !o.playing);
    // A source played while held waits for the release.
    s.play();
    EXPECT_FALSE(al->voice(s).playing);
    rw.world.set_audio_paused(false);
    rw.world.set_suspended(false);
    if (h.ad) ads.press("close");
    sync();
    EXPECT_TRUE(al->voice(s).playing);
    for (auto& o : al->one_shots()) EXPECT_TRUE(o.playing);
  }
  // Many sources at once: at most four of one clip sound together.
  for (int i = 0; i < 10; ++i) source("Crowd", "sounds/long.wav").play_once(shot);
  sync();
  std::size_t tones = 0;
  for (auto& o : al->one_shots()) tones += o.clip == shot.path;
  EXPECT_EQ(tones, 4u);
  // More one-shots than voices, of clips counted apart (the gate knows clips by name): the
  // oldest make way, nothing breaks.
  for (int i = 0; i < OpenAlAudio::kOneShotVoices + 5; ++i) {
    SoundRef name;
    name.path = "sounds/";
    for (int d = 0; d < i / 4; ++d) name.path += "./";
    name.path += "long.wav";
    source("Crowd", "sounds/long.wav").play_once(name);
  }
  sync();
  EXPECT_EQ(al->one_shots().size(), static_cast<std::size_t>(OpenAlAudio::kOneShotVoices));
}

// The sound switch's global pause and the suspension while the window is out of focus are two
// holds: releasing one never lets the sound through while the other still holds.
TEST_F(OpenAl, AudioPauseAndFocusSuspensionNeverUndoEachOther) {
  SoundSource& s = source("Music", "sounds/long.wav");
  s.loop = true;
  s.play();
  sync();
  ASSERT_TRUE(al->voice(s).playing);
  auto focus = [&](bool lost) {
    rw.world.set_suspended(lost);
    rw.world.audio().sync(rw.world);  // what the window does on a focus change
  };
  // Switched off, then the focus goes and comes back: still silent.
  rw.world.set_audio_paused(true);
  sync();
  focus(true);
  EXPECT_FALSE(al->voice(s).playing);
  focus(false);
  sync();
  EXPECT_FALSE(al->voice(s).playing);
  EXPECT_TRUE(al->voice(s).paused);
  // Switched on while the focus is away (a bound handler run by hand): silent until it is back.
  focus(true);
  rw.world.set_audio_paused(false);
  rw.world.audio().sync(rw.world);
  EXPECT_FALSE(al->voice(s).playing);
  focus(false);
  sync();
  EXPECT_TRUE(al->voice(s).playing);
}

TEST_F(OpenAl, GoneSourcesAreReleasedAndTheirOneShotsFinish) {
  SoundSource& s = source("Coin", "sounds/long.wav");
  SoundRef shot;
  shot.path = "sounds/tone.ogg";
  s.play();
  s.play_once(shot);
  sync();
  ASSERT_EQ(al->one_shots().size(), 1u);
  EXPECT_EQ(al->one_shots()[0].clip, "sounds/tone.ogg");
  rw.world.destroy(s.object());
  sync();
  // The one-shot plays on; a new source in the same place starts fresh.
  EXPECT_EQ(al->one_shots().size(), 1u);
  SoundSource& t = source("Other", "sounds/long.wav");
  EXPECT_FALSE(al->voice(t).exists);
  t.play();
  EXPECT_TRUE(al->voice(t).playing);
}

TEST_F(OpenAl, SourcesPlayingBeforeTheDeviceArrivedAreHeard) {
  test::RenderWorld other;
  Object& o = other.world.create_object("Music");
  auto& s = o.add<SoundSource>();
  s.clip.path = "sounds/long.wav";
  s.play();  // heard by nobody yet
  std::string err;
  auto backend = OpenAlAudio::open(nullptr, err);
  ASSERT_TRUE(backend);
  OpenAlAudio* b = backend.get();
  other.world.set_audio(std::move(backend));
  other.world.frame(1.0 / 60);
  EXPECT_TRUE(b->voice(s).playing);
}

TEST_F(OpenAl, BadClipsAreSkippedQuietly) {
  SoundSource& s = source("Broken", "sounds/missing.wav");
  s.play();
  s.play();
  SoundRef none;
  s.play_once(none);
  sync();
  EXPECT_FALSE(al->voice(s).playing);
  EXPECT_TRUE(al->one_shots().empty());
  EXPECT_EQ(al->cached_clips(), 0u);
}

TEST(AudioDevice, MissingDeviceFallsBackToSilence) {
  setenv("ALSOFT_DRIVERS", "null", 1);
  std::unique_ptr<AudioBackend> a = make_audio_backend("no such device");
  EXPECT_NE(dynamic_cast<NullAudio*>(a.get()), nullptr);
}

// Scenes name sounds ".wav"; the browser's content stores them as Ogg Vorbis only. Both names
// reach the one stored file, and a name with neither form stored stays silent.
TEST_F(OpenAl, ASoundNamedWavPlaysFromItsStoredOggForm) {
  SoundSource& s = source("Beep", "sounds/tone.wav");
  s.play();
  SoundSource& missing = source("Nothing", "sounds/nothing.wav");
  missing.play();
  sync();
  EXPECT_TRUE(al->voice(s).playing);
  EXPECT_FALSE(al->voice(missing).playing);
  EXPECT_EQ(al->cached_clips(), 1u);
}

}  // namespace
}  // namespace tf
