// Sound in the real levels (content/): every effect source obeys the effects switch, the level
// music is a keeper that a restart from the pause table carries on at its own pitch, and the
// pause table holds the sound switch.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/audio/SoundSource.h"
#include "game/options/DontDestroyOnLoad.h"
#include "game/options/OptionsTestSupport.h"
#include "game/options/SfxMuter.h"
#include "game/screens/PauseGame.h"

namespace tf::test {
namespace {

namespace fs = std::filesystem;

// Paths of the objects in a content tree with a sound-effect source but no SfxMuter.
void unmuted_effects(const nlohmann::json& o, const std::string& path,
                     std::vector<std::string>& out) {
  if (o.is_array()) {
    for (const auto& x : o) unmuted_effects(x, path, out);
    return;
  }
  if (!o.is_object()) return;
  // Falls back from name to template to ?, so an object with neither at the top of Level1.json
  // would show as Level1.json/?.
  std::string here = path + "/" + o.value("name", o.value("template", std::string("?")));
  bool effect = false, muter = false;
  for (const auto& c : o.value("components", nlohmann::json::array())) {
    std::string t = c.value("type", "");
    // A SoundSource counts as an effect unless its music flag is true. Both flags gather over the
    // whole component list, so order does not matter and one SfxMuter covers the object.
    effect |= t == "SoundSource" && !c.value("music", false);
    muter |= t == "SfxMuter";
  }
  if (effect && !muter) out.push_back(here);
  if (o.contains("children")) unmuted_effects(o["children"], here, out);
  if (o.contains("objects")) unmuted_effects(o["objects"], here, out);
}

TEST(LevelSound, EveryEffectSourceOfTheLevelContentCarriesAnSfxMuter) {
  std::vector<std::string> missing;
  int files = 0;
  for (const char* dir : {"templates", "scenes"}) {
    for (const auto& e : fs::recursive_directory_iterator(fs::path(TF_CONTENT_DIR) / dir)) {
      if (e.path().extension() != ".json" || e.path().filename() == "Demo.json") continue;
      std::ifstream in(e.path());
      unmuted_effects(nlohmann::json::parse(in), e.path().filename().string(), missing);
      ++files;
    }
  }
  // Guards against a walk that found next to nothing, in which case the missing list would be
  // empty for the wrong reason.
  EXPECT_GT(files, 20);
  // gtest evaluates the streamed text only on failure, so front() is not called on an empty list.
  EXPECT_TRUE(missing.empty()) << missing.size() << " sources, first: " << missing.front();
}

// Drives the real Level1. The constructor loads no scene, so a test can set preferences before
// load(); pause() and music() need load() to have run.
struct Level {
  Level() : w(game_content()) {}
  void load() {
    w.load("Level1");
    w.world.run_steps(5);
  }
  // Looks the keeper up anew on each call, so it also tells whether a restart kept the same one.
  // It throws because a gtest ASSERT works only in a function returning void.
  SoundSource& music() {
    DontDestroyOnLoad* k = DontDestroyOnLoad::ds(w.world);
    if (!k) throw std::runtime_error("no music keeper");
    return *k->object().get<SoundSource>();
  }
  void pause() {
    tap(w, "PauseButton");
    // Waits up to 30 steps for the pause table to stop time. A failed ASSERT leaves only pause(),
    // so the calling test goes on.
    for (int i = 0; i < 30 && w.world.time_scale() > 0; ++i) w.world.run_steps(1);
    ASSERT_EQ(w.world.time_scale(), 0.0);
  }
  TestWorld w;
};

TEST(LevelSound, EffectsSwitchedOffSilenceTheCameraAndThrownBalls) {
  Level l;
  // Here 1 means effects off; it is stored before load() so that sources starting with the scene
  // already find it.
  l.w.world.prefs().set_int("SFXVoulme", 1);
  l.load();
  Input& in = l.w.world.input();
  in.queue_press({in.screen_width() / 2, in.screen_height() / 2});
  l.w.world.run_steps(3);
  int effects = 0;
  for (SoundSource* s : l.w.world.find_components<SoundSource>()) {
    if (!s->is_live()) continue;  // rooms ahead start (and mute) when they are enabled
    if (s->music) {
      EXPECT_FALSE(s->mute) << "the music has its own switch";
      continue;
    }
    ++effects;
    EXPECT_TRUE(s->mute) << s->object().path();
  }
  // The loop would also pass with no sources at all, so a least number of live effects is
  // required.
  EXPECT_GE(effects, 5);
  EXPECT_GE(l.w.world.find_all_with_tag("InsProjectile").size(), 1u) << "a ball was thrown";
}

TEST(LevelSound, RestartFromThePauseTableKeepsTheMusicAndGivesItsPitchBack) {
  Level l;
  l.load();
  SoundSource& music = l.music();
  ObjectHandle keeper = music.object().handle();
  const float pitch = music.pitch;
  l.w.world.run_frames(120, 1.0 / 60);
  l.pause();
  ASSERT_EQ(music.pitch, 0.0f);
  tap(l.w, "Restart");
  // Counted after the tap, so the loop waits for exactly one more scene event, from a later step
  // than the press itself.
  int loads = l.w.world.events().count("scene");
  for (int i = 0; i < 60 && l.w.world.events().count("scene") == loads; ++i) l.w.world.run_steps(1);
  ASSERT_EQ(l.w.world.events().count("scene"), loads + 1);
  l.w.world.run_steps(3);

  EXPECT_EQ(&l.music(), &music);
  EXPECT_EQ(music.object().handle(), keeper);
  EXPECT_FLOAT_EQ(music.pitch, pitch);
  EXPECT_TRUE(music.playing());
  EXPECT_EQ(l.w.world.events().count("sound", "music_loop.wav"), 1) << "never restarted";
  // The new scene's references reach the surviving music: a pause silences it again, and a
  // continue gives the pitch back.
  for (PauseGame* pg : l.w.world.find_components<PauseGame>()) EXPECT_EQ(pg->Music.get(), &music);
  l.pause();
  EXPECT_EQ(music.pitch, 0.0f);
  tap(l.w, "Continue");
  l.w.world.run_steps(15);
  EXPECT_FLOAT_EQ(music.pitch, pitch);
  EXPECT_TRUE(l.w.errors.empty()) << l.w.errors.front();
}

TEST(LevelSound, ThePauseTableHoldsTheSoundSwitch) {
  Level l;
  l.load();
  l.pause();
  tap(l.w, "SoundSwitch");
  EXPECT_TRUE(l.w.world.audio_paused());
  // The -1 fallback tells a key never written from a stored 0, which means sound off; 1 means on.
  EXPECT_EQ(l.w.world.prefs().get_int("SoundActive", -1), 0);
  EXPECT_EQ(sprite(l.w, "SoundSwitch"), "sprites/sound_off.png");
  tap(l.w, "Continue");
  l.w.world.run_steps(15);
  EXPECT_TRUE(l.w.world.audio_paused()) << "the switch, not the pause table, holds the sound";
  l.pause();
  tap(l.w, "SoundSwitch");
  EXPECT_FALSE(l.w.world.audio_paused());
  EXPECT_EQ(l.w.world.prefs().get_int("SoundActive", -1), 1);
}

}  // namespace
}  // namespace tf::test
