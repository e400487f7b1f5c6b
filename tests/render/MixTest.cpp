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
#include "support/RenderHarness.h"

namespace tf {
namespace {

using nlohmann::json;

TEST(OneShotGate, DropsRepeatsOfASourceAndCrowdsOfAClip) {
  struct Play {
    uint64_t source;
    const char* clip;
    double at;
    bool heard;
  };
  // Clip "a" lasts 1 s.
  const std::vector<Play> plays = {
      {1, "a", 0.00, true},  {1, "a", 0.05, false},  // the same source again within the interval
      {1, "b", 0.05, true},                          // another clip of that source
      {2, "a", 0.05, true},                          // another source
      {1, "a", 0.20, true},                          // past the interval
      {3, "a", 0.21, true},                          // the fourth "a" sounding
      {4, "a", 0.22, false},                         // a fifth while four still sound
      {4, "a", 1.01, true},                          // the first has ended
  };
  audio::OneShotGate gate;
  for (const Play& p : plays) {
    SCOPED_TRACE(std::to_string(p.source) + " " + p.clip + " at " + std::to_string(p.at));
    EXPECT_EQ(gate.admit(p.source, p.clip, 1.0, p.at), p.heard);
  }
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

void write_wav(const std::string& path, const std::vector<float>& s, int rate) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr) << path;
  auto u32 = [&](uint32_t v) { std::fwrite(&v, 4, 1, f); };
  auto u16 = [&](uint16_t v) { std::fwrite(&v, 2, 1, f); };
  const auto bytes = static_cast<uint32_t>(s.size() * 2);
  std::fwrite("RIFF", 1, 4, f);
  u32(36 + bytes);
  std::fwrite("WAVEfmt ", 1, 8, f);
  u32(16), u16(1), u16(2), u32(static_cast<uint32_t>(rate)), u32(static_cast<uint32_t>(rate) * 4),
      u16(4), u16(16);
  std::fwrite("data", 1, 4, f);
  u32(bytes);
  for (float x : s) u16(static_cast<uint16_t>(static_cast<int16_t>(std::lround(x * 32767))));
  std::fclose(f);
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
  for (const char* piece : {"music_menu.wav", "music_loop.wav", "music_station.wav"}) {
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
    EXPECT_GE(reward - music_db, 8.0f) << "glass break over the music";
    EXPECT_GE(reward - heard_db(clack, clack_vol), 6.0f) << "glass break over a wall clack";
    EXPECT_GE(reward - heard_db(thrown, throw_vol), 6.0f) << "glass break over a throw";
  }
  EXPECT_GE(heard_db(hazard, hazard_vol) - music_db, 8.0f) << "hazard hit over the music";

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
  write_wav(test::output_path("mix_burst.wav"), out, 44100);
}

// Every music piece loops: played over and over, the jump from its last sample to its first
// is no bigger than the steps inside the piece (no click at the loop point), and it sits at
// the level of a bed under the effects (about -21 dB RMS, peaks near -10 dBFS).
TEST(Music, EveryPieceLoopsWithoutAClickAtTheLevelOfABed) {
  for (const char* piece : {"music_menu.wav", "music_loop.wav", "music_station.wav"}) {
    SCOPED_TRACE(piece);
    const audio::PcmClip m = game_clip(piece);
    ASSERT_GT(m.frames(), static_cast<std::size_t>(m.sample_rate) * 15) << "a piece, not a jingle";
    std::vector<float> s(m.frames());
    for (std::size_t i = 0; i < s.size(); ++i) s[i] = audio::clip_sample(m, i, 0);
    std::vector<float> steps(s.size() - 1);
    for (std::size_t i = 0; i + 1 < s.size(); ++i) steps[i] = std::fabs(s[i + 1] - s[i]);
    std::nth_element(steps.begin(), steps.begin() + steps.size() * 999 / 1000, steps.end());
    const float usual = steps[steps.size() * 999 / 1000];  // 99.9th percentile
    EXPECT_LE(std::fabs(s.front() - s.back()), usual);
    EXPECT_NEAR(audio::to_db(audio::rms_of(s)), -20.75f, 0.75f);
    EXPECT_LE(audio::to_db(audio::peak_of(s)), -9.5f);
  }
}

}  // namespace
}  // namespace tf
