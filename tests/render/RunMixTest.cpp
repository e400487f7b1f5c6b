// A whole autoplayed level as the player hears it: every sound the game asks for is recorded
// (clip, volume over time, loop, stop), then mixed offline through the game's gate and output
// limiter. The music is the bed, the effects sit above it, the finish leads them all, small
// repeated sounds are thinned, no sample reaches full scale, and the result screen that
// follows has its own music. Each level's mix is written
// to mix_<level>.wav under the test output directory, and its figures to the test's output.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "AudioClip.h"
#include "Mixdown.h"
#include "app/Autoplay.h"
#include "engine/audio/SoundSource.h"
#include "engine/content/Content.h"
#include "engine/core/World.h"
#include "game/GameTypes.h"
#include "support/RenderHarness.h"
#include "support/WaveFile.h"

namespace tf {
namespace {

constexpr double kFrame = 1.0 / 60;
constexpr int kAfter = 5;  // seconds heard after the result table has shown

// What the game asked the sound device to do, in seconds of the run.
struct Heard {
  std::string clip;
  bool music = false, loop = false;
  double start = 0, stop = -1;  // stop < 0: ran on to its end (or the run's)
  float gain = 1;
  audio::Mixdown::Envelope envelope;
};

float gain_of(const SoundSource& s) {
  return s.mute || s.pitch <= 0 ? 0.0f : std::clamp(s.volume, 0.0f, 1.0f);
}

// A sound device that writes down every play with its gain per frame.
class RecordingAudio : public AudioBackend {
 public:
  std::vector<Heard> heard;

  void on_play(SoundSource& s, const SoundRef& clip, bool one_shot) override {
    if (!clip) return;
    if (!one_shot) end(&s);
    Heard h;
    h.clip = clip.path;
    h.music = s.music;
    h.loop = !one_shot && s.loop;
    h.start = now_;
    h.gain = gain_of(s);
    heard.push_back(h);
    if (!one_shot) main_[&s] = {s.object().handle(), heard.size() - 1};
  }
  void on_stop(SoundSource& s) override { end(&s); }
  void sync(World& w) override {
    std::map<const SoundSource*, SoundSource*> live;
    for (SoundSource* s : w.find_components<SoundSource>()) live[s] = s;
    for (auto it = main_.begin(); it != main_.end();) {
      auto l = live.find(it->first);
      if (l == live.end() || !(l->second->object().handle() == it->second.owner)) {
        close(it->second.index);
        it = main_.erase(it);
        continue;
      }
      Heard& h = heard[it->second.index];
      const float g = gain_of(*l->second);
      const float last = h.envelope.empty() ? h.gain : h.envelope.back().second;
      if (g != last) h.envelope.push_back({now_, g});
      ++it;
    }
    now_ += kFrame;
  }
  double now() const { return now_; }

 private:
  struct Main {
    ObjectHandle owner;
    std::size_t index;
  };
  void end(const SoundSource* s) {
    auto it = main_.find(s);
    if (it == main_.end()) return;
    close(it->second.index);
    main_.erase(it);
  }
  void close(std::size_t i) {
    if (heard[i].stop < 0) heard[i].stop = now_;
  }
  std::map<const SoundSource*, Main> main_;
  double now_ = 0;
};

const audio::PcmClip& clip_of(const std::string& path) {
  static std::map<std::string, audio::PcmClip> clips;
  auto it = clips.find(path);
  if (it != clips.end()) return it->second;
  audio::PcmClip& c = clips[path];
  EXPECT_EQ(audio::load_clip(std::string(TF_GAME_CONTENT_DIR) + "/" + path, c), "") << path;
  return c;
}

// How loud one play is heard: its loudest 0.3 s (RMS, hops of 50 ms), alone, as the mix
// places it.
float heard_db(const Heard& h) {
  const audio::PcmClip& c = clip_of(h.clip);
  audio::Mixdown m;
  m.play(c, h.gain, 0, 1, "x");
  const std::vector<float> s = m.render(static_cast<double>(c.frames()) / c.sample_rate, false);
  const std::size_t window = 2 * 13230, hop = 2 * 2205;  // 0.3 s, 50 ms of stereo frames
  float loudest = -200;
  for (std::size_t at = 0; at == 0 || at + window <= s.size(); at += hop) {
    const std::size_t to = std::min(s.size(), at + window);
    const std::vector<float> part(s.begin() + static_cast<std::ptrdiff_t>(at),
                                  s.begin() + static_cast<std::ptrdiff_t>(to));
    loudest = std::max(loudest, audio::to_db(audio::rms_of(part)));
    if (to == s.size()) break;
  }
  return loudest;
}

std::string base_name(const std::string& path) { return path.substr(path.rfind('/') + 1); }

struct RunMix {
  std::vector<Heard> heard;
  double length = 0;   // seconds of the run
  double finish = -1;  // when the finish jingle starts, if it does
};

RunMix autoplay_heard(const std::string& level) {
  app::AutoplayOptions opts;
  opts.level = level;
  opts.content_dir = TF_GAME_CONTENT_DIR;
  Content content(opts.content_dir, all_types());
  World world;
  auto recording = std::make_unique<RecordingAudio>();
  RecordingAudio& rec = *recording;
  world.set_audio(std::move(recording));
  std::string label;
  EXPECT_EQ(app::start_autoplay(world, content, opts, label, nullptr, nullptr), "");
  app::AutoPlayer player(world, opts, nullptr);
  bool done = false;
  while (!done && world.game_time() < opts.max_time) {
    player.before_frame();
    world.frame(kFrame);
    done = player.after_frame();
  }
  EXPECT_TRUE(player.result().finished) << level << ": the perfect player did not finish";
  for (int f = 0; f < kAfter * 60; ++f) world.frame(kFrame);  // the result table stays up
  RunMix out{rec.heard, rec.now()};
  for (const Heard& h : out.heard)
    if (base_name(h.clip) == "finish.wav") out.finish = h.start;
  return out;
}

void mix_into(audio::Mixdown& m, const RunMix& run, bool music_only,
              std::map<std::string, int>* kept) {
  uint64_t id = 1;
  for (const Heard& h : run.heard) {
    if (music_only && !h.music) continue;
    const bool in = m.play(clip_of(h.clip), h.gain, h.start, h.music ? 0 : id++, h.clip, h.loop,
                           h.envelope, h.stop);
    if (in && kept) ++(*kept)[base_name(h.clip)];
  }
}

class RunMixTest : public ::testing::TestWithParam<const char*> {};

TEST_P(RunMixTest, TheMusicIsTheBedTheEffectsSitAboveItAndNothingClips) {
  const std::string level = GetParam();
  const RunMix run = autoplay_heard(level);
  ASSERT_GT(run.finish, 10) << "no finish jingle";

  // The bed: the music alone, from the end of its fade-in to the finish line.
  audio::Mixdown bed;
  mix_into(bed, run, true, nullptr);
  const std::vector<float> music = bed.render(run.finish, false);
  const std::size_t from = 2 * 44100 * 4;  // the fade-in is over after 4 s
  ASSERT_GT(music.size(), from);
  const float music_db = audio::to_db(audio::rms_of(
      std::vector<float>(music.begin() + static_cast<std::ptrdiff_t>(from), music.end())));
  std::printf("%s: music bed %.1f dBFS RMS\n", level.c_str(), music_db);
  EXPECT_GE(music_db, -20.0f);
  EXPECT_LE(music_db, -18.0f);

  // Every effect, by clip: the median of its plays' heard levels, in its class's band over the
  // music. The events a player should notice stand 6-10 dB over it; the ball's own sounds, the
  // top-up's chime and a hazard's knock go with a bigger event or are many, so they sit near
  // the music, neither buried nor above the events; the finish leads them all.
  struct Band {
    float low, high;  // dB over the music
  };
  const Band kEvent{6, 10}, kCompanion{-6, 6};
  const std::map<std::string, Band> companions = {{"hit_wall.wav", kCompanion},
                                                  {"throw.wav", kCompanion},
                                                  {"pickup.wav", kCompanion},
                                                  {"push.wav", kCompanion},
                                                  {"whoosh.wav", kCompanion},
                                                  {"explosion.wav", kCompanion},
                                                  {"glass_break_soft_1.wav", kCompanion}};
  std::map<std::string, std::vector<float>> by_clip;
  for (const Heard& h : run.heard)
    if (!h.music && h.gain > 0) by_clip[base_name(h.clip)].push_back(heard_db(h));
  float loudest_other = -200, finish_db = -200;
  for (auto& [clip, levels] : by_clip) {
    std::sort(levels.begin(), levels.end());
    const float median = levels[levels.size() / 2];
    std::printf("%s: %-24s %3zu plays, heard %.1f dBFS (%+.1f dB over the music)\n", level.c_str(),
                clip.c_str(), levels.size(), median, median - music_db);
    if (clip == "finish.wav") {
      finish_db = median;
      continue;
    }
    loudest_other = std::max(loudest_other, median);
    auto c = companions.find(clip);
    const Band band = c == companions.end() ? kEvent : c->second;
    EXPECT_GE(median - music_db, band.low) << clip << " is buried under the music";
    EXPECT_LE(median - music_db, band.high) << clip << " drowns the music";
  }
  EXPECT_GT(finish_db, loudest_other) << "the finish is not the loudest moment of the level";

  // The whole mix: no sample at full scale, and no more than a few of one clip a second.
  audio::Mixdown all;
  std::map<std::string, int> kept;
  mix_into(all, run, false, &kept);
  const std::vector<float> out = all.render(run.length);
  EXPECT_LE(audio::peak_of(out), audio::Mixdown::kCeiling);
  for (const auto& [clip, n] : kept) {
    const std::size_t asked =
        std::count_if(run.heard.begin(), run.heard.end(),
                      [&](const Heard& h) { return base_name(h.clip) == clip; });
    std::printf("%s: %-24s %3d of %3zu plays reach the mix\n", level.c_str(), clip.c_str(), n,
                asked);
    EXPECT_LE(n, static_cast<int>(std::ceil(run.length)) * audio::OneShotGate::kClipRate) << clip;
  }
  // The result screen has music of its own: its last two seconds are not silence.
  const std::vector<float> end(out.end() - 2 * 44100 * 2, out.end());
  const float end_db = audio::to_db(audio::rms_of(end));
  std::printf("%s: the result screen %.1f dBFS RMS\n", level.c_str(), end_db);
  EXPECT_GT(end_db, music_db - 12) << "the result screen is silent";
  std::printf("%s: whole mix %.1f dBFS RMS, peak %.2f dBFS\n", level.c_str(),
              audio::to_db(audio::rms_of(out)), audio::to_db(audio::peak_of(out)));
  test::write_wav(test::output_path("mix_" + level + ".wav"), out, 44100);
}

INSTANTIATE_TEST_SUITE_P(Levels, RunMixTest, ::testing::Values("Level1", "Level5", "Level9"));

}  // namespace
}  // namespace tf
