// The effects switch, heard: Level1 played through by the autoplayer into OpenAL Soft's
// loopback device, which mixes the game's output into memory frame by frame. With effects off
// and the music held silent, the mix is exact silence, though balls fly, glass breaks and the
// glass-break sound spawned on a struck hazard plays; the same run with the music on, or with
// effects on, is heard.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/Autoplay.h"
#include "engine/audio/SoundSource.h"
#include "engine/core/World.h"
#include "engine/platform/PrefStore.h"
#include "engine/render/OpenAlAudio.h"
#include "engine/world/SceneBuilder.h"
#include "game/options/SavedOptions.h"
#include "support/RenderHarness.h"

namespace tf::test {
namespace {

constexpr int kRate = 44100;
constexpr double kFrame = 1.0 / 60;
constexpr int kSeconds = 25;  // of the level's run: balls, breaks and struck hazards enough

struct Recording {
  bool made = false;
  std::string why;       // why no recording was made
  float peak = 0;        // largest absolute sample, 0..1
  float rms = 0;         // root mean square, 0..1
  int effect_plays = 0;  // plays of sources that are not music
  int glass_plays = 0;   // plays of the glass-break sound spawned on a struck hazard
};

// Plays the first kSeconds of Level1 (or to its end and two seconds on) and mixes every
// frame's sound.
Recording record_level1(bool effects_off, bool music_heard) {
  Recording rec;
  auto audio = OpenAlAudio::open_loopback(kRate, rec.why);
  if (!audio) return rec;
  OpenAlAudio& al = *audio;
  World w;
  attach_content(w, game_render_content());
  if (effects_off) w.prefs().set_int("SFXVoulme", 1);
  apply_saved_options(w);
  w.set_audio(std::move(audio));
  std::vector<std::string> music;  // object paths of the music sources
  auto hold_music = [&] {
    for (SoundSource* s : w.find_components<SoundSource>()) {
      if (!s->music) continue;
      if (!music_heard) s->mute = true;
      music.push_back(s->object().path());
    }
  };
  rec.why = w.load_scene_now("Level1");
  if (!rec.why.empty()) return rec;
  hold_music();  // before the first frame mixes anything

  app::AutoplayOptions opts;
  app::AutoPlayer player(w, opts, nullptr);
  double owed = 0, sum = 0;
  std::size_t samples = 0;
  int after_end = -1;
  for (int frame = 0; frame < 60 * kSeconds && after_end != 0; ++frame) {
    player.before_frame();
    w.frame(kFrame);
    hold_music();
    if (after_end < 0 && player.after_frame()) after_end = 120;  // let the tails ring out
    if (after_end > 0) --after_end;
    owed += kRate * kFrame;
    const auto n = static_cast<std::size_t>(owed);
    owed -= static_cast<double>(n);
    for (float x : al.render(n)) {
      rec.peak = std::max(rec.peak, std::fabs(x));
      sum += static_cast<double>(x) * x;
      ++samples;
    }
  }
  rec.rms = samples ? static_cast<float>(std::sqrt(sum / static_cast<double>(samples))) : 0;
  for (const auto& e : w.events().all()) {
    if (e.kind != "sound") continue;
    bool is_music = false;
    for (const std::string& m : music) is_music |= e.detail.rfind(m + ":", 0) == 0;
    rec.effect_plays += !is_music;
    rec.glass_plays += e.detail.rfind("GlassDestructionSFX:", 0) == 0;
  }
  rec.made = true;
  return rec;
}

TEST(EffectsSwitchMix, Level1WithEffectsOffSoundsNothingButTheMusic) {
  const Recording silent = record_level1(true, false);
  if (!silent.made && silent.why.find("loopback") != std::string::npos) GTEST_SKIP() << silent.why;
  ASSERT_TRUE(silent.made) << silent.why;
  // The run played effects of every kind, the glass break spawned on a hazard among them...
  EXPECT_GE(silent.effect_plays, 50);
  EXPECT_GE(silent.glass_plays, 1);
  // ... and with the music held silent, not one sample of them was heard.
  EXPECT_EQ(silent.peak, 0.0f) << "an effect sounded while effects were off";

  // The recording hears what plays: the music alone, and the effects when they are on.
  const Recording music = record_level1(true, true);
  ASSERT_TRUE(music.made) << music.why;
  EXPECT_GT(music.rms, 0.01f);
  const Recording effects = record_level1(false, false);
  ASSERT_TRUE(effects.made) << effects.why;
  EXPECT_GT(effects.peak, 0.1f);
  EXPECT_EQ(effects.glass_plays, silent.glass_plays) << "the same run";
}

}  // namespace
}  // namespace tf::test
