// The sound switch, the distance total, the music and effects switches and the effect muter,
// through the frame loop on the fixture menu and level.
#include <gtest/gtest.h>

#include <optional>

#include "engine/audio/SoundSource.h"
#include "game/options/DownInterface.h"
#include "game/options/OptionsTestSupport.h"
#include "game/options/SavedOptions.h"
#include "game/options/SoundManager.h"

namespace tf::test {
namespace {

constexpr const char* kYes = "sprites/options/yes.png";
constexpr const char* kNo = "sprites/options/no.png";
constexpr const char* kOn = "sprites/options/on.png";
constexpr const char* kOff = "sprites/options/off.png";

SoundSource& source(TestWorld& w, const char* name) { return *w.obj(name).get<SoundSource>(); }

TEST(SoundSwitch, StartUpAppliesAndWritesBackTheStoredState) {
  struct Case {
    const char* what;
    std::optional<int> stored;
    bool paused_before;
    bool paused_after;
    const char* sprite;
    int written;
  };
  const Case cases[] = {
      {"first launch: on, 1 created", std::nullopt, true, false, kYes, 1},
      {"off", 0, false, true, kNo, 0},
      {"on", 1, true, false, kYes, 1},
      // Neither sets nor clears the pause, keeps the designer's sprite, written back as it is.
      {"unknown value, paused", 7, true, true, kYes, 7},
      {"unknown value, playing", -3, false, false, kYes, -3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestWorld w;
    if (c.stored) w.world.prefs().set_int("SoundActive", *c.stored);
    w.world.set_audio_paused(c.paused_before);
    w.load("options_menu");
    w.world.frame(0.02);
    EXPECT_EQ(w.world.audio_paused(), c.paused_after);
    EXPECT_EQ(sprite(w, "SoundButton"), c.sprite);
    EXPECT_TRUE(w.world.prefs().has_key("SoundActive"));
    EXPECT_EQ(w.world.prefs().get_int("SoundActive"), c.written);
  }
}

TEST(SoundSwitch, PressesToggleAndAnUnknownValueTurnsSoundOff) {
  TestWorld w;
  w.world.prefs().set_int("SoundActive", 5);
  w.load("options_menu");
  w.world.frame(0.02);
  const bool paused[] = {true, false, true};
  const char* sprites[] = {kNo, kYes, kNo};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    tap(w, "SoundButton");
    EXPECT_EQ(w.world.audio_paused(), paused[i]);
    EXPECT_EQ(sprite(w, "SoundButton"), sprites[i]);
    EXPECT_EQ(w.world.prefs().get_int("SoundActive"), paused[i] ? 0 : 1);
  }
  // The pause is engine-wide: it holds in a scene without a sound switch.
  w.load("options_level");
  w.world.run_frames(5, 0.02);
  EXPECT_TRUE(w.world.audio_paused());
  EXPECT_TRUE(w.errors.empty()) << w.errors.front();
}

TEST(DistanceTotal, AddsTheFirstScoreArrayKeysOnceShowsAndStoresTheSum) {
  struct Case {
    int score_array;
    const char* shown;
  };
  // A = 120, B missing, C = 250.
  for (const Case& c :
       {Case{3, "370"}, Case{2, "120"}, Case{1, "120"}, Case{0, "0"}, Case{-4, "0"}}) {
    SCOPED_TRACE(c.score_array);
    TestWorld w;
    w.world.prefs().set_int("ADistance", 120);
    w.world.prefs().set_int("CDistance", 250);
    w.load("options_menu");
    DownInterface& total = *w.obj("Total").get<DownInterface>();
    total.ScoreArray = c.score_array;
    w.world.frame(0.02);
    EXPECT_EQ(w.obj("Total").get<Text>()->text, c.shown);
    EXPECT_EQ(w.world.prefs().get_int("AllDistance", -1), std::stoi(c.shown));
    // A second call adds nothing new, even when a key has changed since.
    w.world.prefs().set_int("ADistance", 1000);
    total.DoingDistance();
    EXPECT_EQ(w.obj("Total").get<Text>()->text, c.shown);
    EXPECT_EQ(w.world.prefs().get_int("AllDistance", -1), std::stoi(c.shown));
  }
}

TEST(MusicSwitch, MutesTheMusicEveryFrameWhileOffAndStoresEachPress) {
  TestWorld w;
  w.load("options_menu");
  w.world.frame(0.02);
  SoundSource& music = source(w, "Music");
  EXPECT_FALSE(music.mute);

  tap(w, "MusicButton");
  EXPECT_EQ(w.world.prefs().get_int("MusicVoulme", -1), 1);
  EXPECT_EQ(sprite(w, "MusicButton"), kOff);
  EXPECT_TRUE(music.mute);
  // Off wins over any other unmute, on the next frame.
  music.mute = false;
  w.world.frame(0.02);
  EXPECT_TRUE(music.mute);

  tap(w, "MusicButton");
  EXPECT_EQ(w.world.prefs().get_int("MusicVoulme", -1), 0);
  EXPECT_EQ(sprite(w, "MusicButton"), kOn);
  EXPECT_FALSE(music.mute);
  music.mute = true;
  w.world.frame(0.02);
  EXPECT_FALSE(music.mute);

  // A value other than 0 or 1 leaves the source and the store alone.
  SoundManager& sm = *w.obj("Options").get<SoundManager>();
  sm.MusicVoulme = 4;
  music.mute = true;
  tap(w, "MusicButton");
  w.world.frame(0.02);
  EXPECT_TRUE(music.mute);
  EXPECT_EQ(sm.MusicVoulme, 4);
  EXPECT_EQ(w.world.prefs().get_int("MusicVoulme", -1), 0);
  EXPECT_TRUE(w.errors.empty()) << w.errors.front();
}

TEST(EffectsSwitch, StoresTheFlagThatMutesEffectsAndTurnsGreenOnceOn) {
  TestWorld w;
  w.load("options_menu");
  w.world.frame(0.02);
  SoundSource& effect = source(w, "Effect");
  Image& button = image(w, "SfxButton");
  const Color white{1, 1, 1, 1}, green{0, 1, 0, 1};

  tap(w, "SfxButton");  // off
  EXPECT_EQ(w.world.prefs().get_int("SFXVoulme", -1), 1);
  EXPECT_EQ(button.sprite.path, kOff);
  EXPECT_EQ(button.color, white);
  EXPECT_TRUE(effect.mute);  // the muter's frame came after the press
  tap(w, "SfxButton");       // on
  EXPECT_EQ(w.world.prefs().get_int("SFXVoulme", -1), 0);
  EXPECT_EQ(button.sprite.path, kOn);
  EXPECT_EQ(button.color, green);
  EXPECT_FALSE(effect.mute);
  tap(w, "SfxButton");  // off again: still green
  EXPECT_EQ(button.sprite.path, kOff);
  EXPECT_EQ(button.color, green);
  EXPECT_TRUE(effect.mute);
}

TEST(SoundManager, BothSwitchesStartFromTheStoreAndTheFirstPressFlipsWhatTheyShow) {
  struct Case {
    const char* what;
    std::optional<int> music, sfx;  // stored
    bool music_off, sfx_off;        // shown and applied after the load
  };
  const Case cases[] = {
      {"fresh store: the designer's on", std::nullopt, std::nullopt, false, false},
      {"both stored off", 1, 1, true, true},
      {"both stored on", 0, 0, false, false},
      {"music off, effects on", 1, 0, true, false},
      {"unknown values keep the designer's on", 3, -2, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestWorld w;
    if (c.music) w.world.prefs().set_int("MusicVoulme", *c.music);
    if (c.sfx) w.world.prefs().set_int("SFXVoulme", *c.sfx);
    w.load("options_menu");
    w.world.frame(0.02);
    EXPECT_EQ(sprite(w, "MusicButton"), c.music_off ? kOff : kOn);
    EXPECT_EQ(sprite(w, "SfxButton"), c.sfx_off ? kOff : kOn);
    EXPECT_EQ(source(w, "Music").mute, c.music_off);
    // The first press turns each switch to the other state, shown and stored.
    tap(w, "MusicButton");
    tap(w, "SfxButton");
    EXPECT_EQ(w.world.prefs().get_int("MusicVoulme", -1), c.music_off ? 0 : 1);
    EXPECT_EQ(w.world.prefs().get_int("SFXVoulme", -1), c.sfx_off ? 0 : 1);
    EXPECT_EQ(sprite(w, "MusicButton"), c.music_off ? kOn : kOff);
    EXPECT_EQ(sprite(w, "SfxButton"), c.sfx_off ? kOn : kOff);
    EXPECT_EQ(source(w, "Music").mute, !c.music_off);
    EXPECT_EQ(source(w, "Effect").mute, !c.sfx_off);
  }
}

TEST(EffectsSwitch, TheWorldsSwitchFollowsTheStoreAtLaunchAndAtOnceOnAPress) {
  // At launch, before any scene: 1 mutes, 0 and a missing key do not, other values leave it.
  const std::pair<std::optional<int>, bool> launches[] = {
      {std::nullopt, false}, {0, false}, {1, true}, {5, false}};
  for (const auto& [stored, muted] : launches) {
    SCOPED_TRACE(stored ? std::to_string(*stored) : "missing");
    TestWorld w;
    if (stored) w.world.prefs().set_int("SFXVoulme", *stored);
    apply_saved_options(w.world);
    EXPECT_EQ(w.world.effects_muted(), muted);
  }
  // A press of the effects button sets it in the press itself, before any muter's frame.
  TestWorld w;
  w.load("options_menu");
  w.world.frame(0.02);
  SoundManager& sm = *w.obj("Options").get<SoundManager>();
  sm.muteSFX();
  EXPECT_TRUE(w.world.effects_muted());
  sm.muteSFX();
  EXPECT_FALSE(w.world.effects_muted());
}

TEST(SfxMuter, FollowsTheStoredFlagEveryFrameFromTheFirstOn) {
  struct Case {
    const char* what;
    std::optional<int> stored;
    bool mute_before, mute_after;
  };
  const Case cases[] = {
      {"missing: audible", std::nullopt, true, false},
      {"0: audible", 0, true, false},
      {"1: muted", 1, false, true},
      {"other values leave it", 2, true, true},
      {"other values leave it", -1, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestWorld w;
    if (c.stored) w.world.prefs().set_int("SFXVoulme", *c.stored);
    w.load("options_level");
    SoundSource& hit = source(w, "Hit");  // plays as it wakes
    hit.mute = c.mute_before;
    w.world.frame(0.02);
    EXPECT_EQ(hit.mute, c.mute_after);
    EXPECT_EQ(source(w, "Shards").mute, c.stored == 1);
    EXPECT_EQ(w.world.effects_muted(), c.stored == 1) << "the world's effects switch";
  }
  // A change of the stored flag reaches running sources on the next frame.
  TestWorld w;
  w.load("options_level");
  w.world.frame(0.02);
  w.world.prefs().set_int("SFXVoulme", 1);
  w.world.frame(0.02);
  EXPECT_TRUE(source(w, "Hit").mute);
  w.world.prefs().delete_key("SFXVoulme");
  w.world.frame(0.02);
  EXPECT_FALSE(source(w, "Hit").mute);
}

// The end screen's music: silent and still until its screen shows, then in after its delay,
// up to its volume and no further, muted and unmuted by the stored music switch every frame.
TEST(ScreenMusic, StartsWithItsScreenFadesInAfterItsDelayAndFollowsTheMusicSwitch) {
  TestWorld w;
  w.load_text(R"({"objects": [{"name": "EndMusic", "active": false, "components": [
      {"type": "SoundSource", "clip": "sounds/options/a.wav", "volume": 0, "loop": true,
       "play_on_awake": true, "music": true},
      {"type": "ScreenMusic", "Vol": 0.05, "Delay": 3}]}]})");
  Object& end = w.obj("EndMusic");
  SoundSource& music = *end.get<SoundSource>();
  w.world.run_frames(10, 0.02);
  EXPECT_FALSE(music.playing()) << "before its screen shows";
  w.world.prefs().set_int("MusicVoulme", 1);
  end.set_active(true);
  w.world.frame(0.02);
  EXPECT_TRUE(music.playing());
  EXPECT_TRUE(music.mute) << "the music is switched off";
  w.world.run_frames(2, 0.02);
  EXPECT_EQ(music.volume, 0) << "still in its delay";
  w.world.prefs().set_int("MusicVoulme", 0);
  w.world.run_frames(3, 0.02);
  EXPECT_FALSE(music.mute);
  EXPECT_GT(music.volume, 0);
  w.world.run_frames(20, 0.02);
  EXPECT_FLOAT_EQ(music.volume, 0.05f);
  EXPECT_TRUE(w.errors.empty()) << w.errors.front();
}

TEST(SfxRandomly, PlaysOneClipPickedWithTheWorldsSeededSource) {
  const char* clips[] = {"sounds/options/a.wav", "sounds/options/b.wav", "sounds/options/c.wav"};
  int seen[3] = {0, 0, 0};
  auto pick = [&](uint64_t seed) {
    TestWorld w;
    w.world.random().reseed(seed);
    w.load("options_level");
    w.world.frame(0.02);
    SoundSource& s = source(w, "Shards");
    EXPECT_TRUE(s.playing());
    EXPECT_EQ(w.world.events().count("sound", "Shards: "), 1);
    // An empty list plays nothing and is no error.
    EXPECT_FALSE(source(w, "Quiet").playing());
    EXPECT_EQ(w.world.events().count("sound", "Quiet"), 0);
    EXPECT_TRUE(w.errors.empty()) << w.errors.front();
    return s.clip.path;
  };
  for (uint64_t seed = 1; seed <= 60; ++seed) {
    std::string p = pick(seed);
    for (int i = 0; i < 3; ++i) seen[i] += p == clips[i];
    EXPECT_EQ(pick(seed), p) << "same seed, same pick";
  }
  // Every clip is picked, the last one included; 60 picks, 20 expected each.
  for (int i = 0; i < 3; ++i) {
    EXPECT_GT(seen[i], 8) << clips[i];
  }
  EXPECT_EQ(seen[0] + seen[1] + seen[2], 60);
}

}  // namespace
}  // namespace tf::test
