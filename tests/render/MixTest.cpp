// The one-shot gate and the offline mixdown: a burst of a run's sounds, at the volumes the
// game's content gives them, never clips and keeps the breaks and hits above the music and
// the clacks. The burst is also written to mix_burst.wav under the test output directory. The
// music pieces loop without a click, at the level of a bed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "AudioClip.h"
#include "Mixdown.h"
#include "OneShotGate.h"
#include "OutputLimiter.h"
#include "support/RenderHarness.h"
#include "support/WaveFile.h"

namespace tf {
namespace {

using nlohmann::json;

TEST(OneShotGate, DropsRepeatsOfASourceCrowdsOfAClipAndMoreThanAFewAClipASecond) {
  struct Play {
    uint64_t source;
    const char* clip;
    double at;
    bool heard;
  };
  // Clip "a" lasts 1 s, clip "c" (a clack) 0.05 s.
  const std::vector<Play> plays = {
      {1, "a", 0.00, true},
      {1, "a", 0.05, false},  // the same source again within the interval
      {1, "b", 0.05, true},   // another clip of that source
      {2, "a", 0.05, true},   // another source
      {1, "a", 0.20, true},   // past the interval
      {3, "a", 0.21, true},   // the fourth "a" sounding
      {4, "a", 0.22, false},  // a fifth while four still sound
      {4, "a", 1.01, true},   // the first has ended
      // Clacks of many balls: four in a second, whatever their sources, then one per gap.
      {10, "c", 2.0, true},
      {11, "c", 2.1, true},
      {12, "c", 2.2, true},
      {13, "c", 2.3, true},
      {14, "c", 2.4, false},
      {15, "c", 2.9, false},
      {16, "c", 3.0, true},
      {17, "c", 3.05, false},
      {18, "c", 1.0, true},  // time began again (a new world)
  };
  audio::OneShotGate gate;
  for (const Play& p : plays) {
    SCOPED_TRACE(std::to_string(p.source) + " " + p.clip + " at " + std::to_string(p.at));
    const double length = p.clip[0] == 'c' ? 0.05 : 1.0;
    EXPECT_EQ(gate.admit(p.source, p.clip, length, p.at), p.heard);
  }
}

// A clip of 0.05 s: silence, then one loud block, then quiet.
audio::PcmClip blocks_clip() {
  audio::PcmClip c;
  c.channels = 1;
  c.sample_rate = 1000;  // 10 frames a block
  const float level[] = {0, 0.8f, 0.1f, 0.1f, 0.1f};
  for (float l : level)
    for (int i = 0; i < 10; ++i) {
      const auto v = static_cast<int16_t>(l * 32767 * (i % 2 ? -1 : 1));
      c.data.push_back(static_cast<uint8_t>(v & 0xff));
      c.data.push_back(static_cast<uint8_t>((v >> 8) & 0xff));
    }
  return c;
}

TEST(OutputLimiter, ReadsTheEnvelopeAroundAVoiceAndHoldsTheSumUnderTheCeiling) {
  const audio::PeakEnvelope e = audio::PeakEnvelope::of(blocks_clip());
  ASSERT_EQ(e.blocks.size(), 5u);
  struct Read {
    double from, to;
    bool loop;
    float peak;
  };
  const Read reads[] = {
      {0.000, 0.005, false, 0.0f},  {0.000, 0.015, false, 0.8f},  // the attack ahead
      {0.025, 0.045, false, 0.1f},                                // past it
      {0.045, 0.065, false, 0.1f},  {0.055, 0.090, false, 0.0f},  // after the end: silence
      {0.045, 0.065, true, 0.8f},                                 // a loop comes round again
      {-0.02, -0.001, false, 0.0f}, {-0.02, 0.001, true, 0.1f},   // before the start
  };
  for (const Read& r : reads) {
    SCOPED_TRACE(std::to_string(r.from) + ".." + std::to_string(r.to));
    EXPECT_NEAR(e.max_between(r.from, r.to, r.loop), r.peak, 1e-3);
  }

  audio::OutputLimiter lim;
  const float share = audio::OutputLimiter::kChannelShare;
  EXPECT_EQ(lim.gain(0.5f, 0), 1.0f);     // room to spare
  const float low = lim.gain(2.0f, 0.1);  // down at once, to exactly the ceiling
  EXPECT_NEAR(2.0f * share * low, audio::OutputLimiter::kCeiling, 1e-5);
  // Back up no faster than the release, however quiet it gets.
  const float later = lim.gain(0.0f, 0.1 + audio::OutputLimiter::kRelease / 4);
  EXPECT_NEAR(later, low + 0.25f, 1e-5);
  EXPECT_EQ(lim.gain(0.0f, 10), 1.0f);
}

json content_json(const std::string& rel) {
  std::ifstream in(std::string(TF_GAME_CONTENT_DIR) + "/" + rel);
  return json::parse(in);
}

// The SoundSource of an object of a template (its first, or that of the child `child`).
const json& sound_source(const json& o, const char* child = nullptr) {
  if (child) {
    for (const json& c : o.at("children"))
      if (c.value("name", "") == child) return sound_source(c);
    throw std::runtime_error(std::string("no child ") + child);
  }
  for (const json& c : o.at("components"))
    if (c.at("type") == "SoundSource") return c;
  throw std::runtime_error("no SoundSource on " + o.value("name", "?"));
}

audio::PcmClip game_clip(const std::string& name) {
  audio::PcmClip c;
  EXPECT_EQ(audio::load_clip(std::string(TF_GAME_CONTENT_DIR) + "/sounds/" + name, c), "");
  return c;
}

// How loud a sound is heard: RMS of its first 0.3 s (the hit itself), times its volume.
float heard_db(const audio::PcmClip& c, float volume) {
  audio::Mixdown m;
  m.play(c, volume, 0, 1, "x");
  return audio::to_db(audio::rms_of(m.render(0.3, false)));
}

TEST(Mix, BurstNeverClipsAndTheRewardLeadsTheMusicAndTheClacks) {
  const json ball = content_json("templates/Ball.json");
  const json glass = content_json("templates/GlassTarget.json");
  const json rig = content_json("templates/CameraRig.json");
  const float throw_vol = sound_source(ball).at("volume");
  const float clack_vol = sound_source(ball, "HitSound").at("volume");
  const float glass_vol = sound_source(glass).at("volume");
  const float hazard_vol = sound_source(rig).at("volume");
  EXPECT_FALSE(sound_source(ball).value("mute", false)) << "the throw sound is muted";
  // The music keeper fades the music to full volume in the menu and keeps it in the levels.
  const float music_vol = 1;

  const audio::PcmClip music = game_clip("music_loop.wav"), clack = game_clip("hit_wall.wav"),
                       thrown = game_clip("throw.wav"), hazard = game_clip("hazard_hit.wav");
  const audio::PcmClip breaks[] = {game_clip("glass_break_1.wav"), game_clip("glass_break_2.wav")};

  // The loudest stretch (4 s windows) of any of the game's music pieces: a piece's sections
  // differ in level, and the reward must lead its loudest one.
  float music_db = -200;
  for (const char* piece :
       {"music_menu.wav", "music_loop.wav", "music_station.wav", "music_glacier.wav"}) {
    const audio::PcmClip m = game_clip(piece);
    ASSERT_GT(m.frames(), 0u) << piece;
    audio::Mixdown alone;
    alone.play(m, music_vol, 0, 1, "music", true);
    const std::vector<float> whole =
        alone.render(static_cast<double>(m.frames()) / m.sample_rate, false);
    const std::size_t window = 2 * 4 * static_cast<std::size_t>(m.sample_rate);
    for (std::size_t at = 0; at + window <= whole.size(); at += window / 2) {
      const std::vector<float> part(whole.begin() + static_cast<std::ptrdiff_t>(at),
                                    whole.begin() + static_cast<std::ptrdiff_t>(at + window));
      music_db = std::max(music_db, audio::to_db(audio::rms_of(part)));
    }
  }
  for (const audio::PcmClip& b : breaks) {
    const float reward = heard_db(b, glass_vol);
    EXPECT_GE(reward - music_db, 6.0f) << "glass break over the music";
    EXPECT_GE(reward - heard_db(clack, clack_vol), 6.0f) << "glass break over a wall clack";
    EXPECT_GE(reward - heard_db(thrown, throw_vol), 6.0f) << "glass break over a throw";
  }
  EXPECT_GE(heard_db(hazard, hazard_vol) - music_db, 6.0f) << "hazard hit over the music";

  // Six seconds of a busy stretch: a throw every 0.3 s, each ball rattling along the walls
  // (a contact every 30 ms for a second), breaks every 0.1 s and two hazard hits.
  audio::Mixdown mix;
  mix.play(music, music_vol, 0, 1, "music", true);
  int clacks_heard = 0, clacks_asked = 0;
  for (int b = 0; b < 12; ++b) {
    const double t = 0.5 + 0.3 * b;
    const uint64_t id = 100 + static_cast<uint64_t>(b);
    mix.play(thrown, throw_vol, t, id, "throw");
    for (double c = t + 0.2; c < t + 1.2; c += 0.03, ++clacks_asked)
      clacks_heard += mix.play(clack, clack_vol, c, id + 1000, "clack");
  }
  for (int g = 0; g < 16; ++g)
    mix.play(breaks[g % 2], glass_vol, 1.0 + 0.1 * g, 200 + static_cast<uint64_t>(g),
             g % 2 ? "glass2" : "glass1");
  mix.play(hazard, hazard_vol, 1.55, 1, "hazard");
  mix.play(hazard, hazard_vol, 2.05, 1, "hazard");

  EXPECT_LE(clacks_heard, clacks_asked / 3);
  EXPECT_GT(audio::peak_of(mix.render(6, false)), 1.0f) << "the burst no longer needs a limiter";
  const std::vector<float> out = mix.render(6);
  EXPECT_LE(audio::peak_of(out), audio::Mixdown::kCeiling);
  test::write_wav(test::output_path("mix_burst.wav"), out, 44100);
}

// Every music piece loops: played over and over, the jump from its last sample to its first
// is no bigger than the steps inside the piece (no click at the loop point), and it sits at
// the level of a bed under the effects (about -14.4 dB RMS in the file, peaks near -3.6 dBFS:
// about -19 dBFS RMS in the game's output at full volume).
TEST(Music, EveryPieceLoopsWithoutAClickAtTheLevelOfABed) {
  struct Piece {
    const char* file;
    int seconds;  // at least
  };
  const Piece pieces[] = {{"music_menu.wav", 15},
                          {"music_loop.wav", 15},
                          {"music_station.wav", 15},
                          {"music_glacier.wav", 15},
                          {"music_end.wav", 10}};  // behind a screen, not a level
  for (const auto& [piece, seconds] : pieces) {
    SCOPED_TRACE(piece);
    const audio::PcmClip m = game_clip(piece);
    ASSERT_GT(m.frames(), static_cast<std::size_t>(m.sample_rate) * seconds)
        << "a piece, not a jingle";
    std::vector<float> s(m.frames());
    for (std::size_t i = 0; i < s.size(); ++i) s[i] = audio::clip_sample(m, i, 0);
    std::vector<float> steps(s.size() - 1);
    for (std::size_t i = 0; i + 1 < s.size(); ++i) steps[i] = std::fabs(s[i + 1] - s[i]);
    std::nth_element(steps.begin(), steps.begin() + steps.size() * 999 / 1000, steps.end());
    const float usual = steps[steps.size() * 999 / 1000];  // 99.9th percentile
    EXPECT_LE(std::fabs(s.front() - s.back()), usual);
    EXPECT_NEAR(audio::to_db(audio::rms_of(s)), -14.4f, 0.75f);
    EXPECT_LE(audio::to_db(audio::peak_of(s)), -3.5f);
  }
}

}  // namespace
}  // namespace tf
