// A scene's textures, glyphs and sound clips are made ready when it loads, so no later frame
// stalls on reading a file: Level1 played through by the autoplayer (balls, shards, hazard
// hits, the finish and its result screen), its frames built as the window builds them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "app/Autoplay.h"
#include "engine/core/World.h"
#include "engine/render/OpenAlAudio.h"
#include "engine/render/Renderer.h"
#include "engine/world/SceneBuilder.h"
#include "support/RenderHarness.h"

namespace tf {
namespace {

constexpr int kW = 540, kH = 960;

struct LevelRun {
  bool finished = false;
  int frames = 0;
  int first_frame_prepared = 0;  // renderer: prepared in the load's frame
  int later_first_use = 0;       // renderer: first-use work in every later frame
  int frames_with_first_use = 0;
  bool audio = false;             // an OpenAL output was there
  int audio_prepared = 0;         // clips decoded at the load
  int audio_later_first_use = 0;  // clips decoded by a play after the first frame
};

// Level1 from its load to a second after the finish, with the autoplayer at the controls and
// a fresh renderer (nothing cached by other tests) and OpenAL output attached.
LevelRun play_level1(bool prepare_at_load) {
  LevelRun run;
  Renderer r(true);
  r.set_prepare_at_load(prepare_at_load);
  World world;
  attach_content(world, test::game_render_content());
  world.input().set_screen_size(kW, kH);
  setenv("ALSOFT_DRIVERS", "null", 1);  // OpenAL Soft's silent output: no sound card needed
  std::string err;
  OpenAlAudio* audio = nullptr;
  if (auto a = OpenAlAudio::open(nullptr, err)) {
    audio = a.get();
    audio->set_prepare_at_load(prepare_at_load);
    world.set_audio(std::move(a));
    run.audio = true;
  }
  EXPECT_EQ(world.load_scene_now("Level1"), "");
  r.attach(world);
  app::AutoplayOptions opts;
  app::AutoPlayer player(world, opts, nullptr);
  // The load's frame: the renderer meets the scene, the audio has heard its first plays.
  r.prepare(world, kW, kH);
  run.first_frame_prepared = r.stats().prepared;
  if (prepare_at_load) {
    EXPECT_EQ(r.stats().first_use, 0) << "the first frame's needs are prepared";
  }
  const int audio_first = audio ? audio->first_use_loads() : 0;
  if (audio) run.audio_prepared = audio->prepared_loads();
  int after_finish = -1;
  for (int i = 0; i < 60 * 300 && after_finish != 0; ++i) {
    player.before_frame();
    world.frame(1.0 / 60);
    bool ended = player.after_frame();
    r.advance(world, 1.0 / 60);
    r.prepare(world, kW, kH);  // the draw lists: every texture and glyph this frame shows
    ++run.frames;
    run.later_first_use += r.stats().first_use;
    if (r.stats().first_use > 0) ++run.frames_with_first_use;
    if (ended && after_finish < 0) after_finish = 60;  // the result screen fades in
    if (after_finish > 0) --after_finish;
  }
  run.finished = player.result().finished;
  if (audio) run.audio_later_first_use = audio->first_use_loads() - audio_first;
  r.detach(world);
  world.set_audio(nullptr);
  return run;
}

TEST(ScenePreparation, NoFrameOfAPlayedLevelDoesFirstUseWork) {
  TF_REQUIRE_RENDERER(shared);  // a display and a current context
  LevelRun prepared = play_level1(true);
  ASSERT_TRUE(prepared.finished) << "the autoplayer reaches the finish";
  EXPECT_GT(prepared.first_frame_prepared, 20) << "the scene's textures and glyphs at its load";
  EXPECT_EQ(prepared.later_first_use, 0)
      << prepared.frames_with_first_use << " of " << prepared.frames
      << " frames read a texture or rasterised a glyph";
  if (prepared.audio) {
    EXPECT_GT(prepared.audio_prepared, 5) << "the scene's clips at its load";
    EXPECT_EQ(prepared.audio_later_first_use, 0) << "clips decoded while playing";
  }

  // Without the preparation the same run meets its textures, glyphs and clips as it goes:
  // the counters see the work the preparation saves.
  LevelRun lazy = play_level1(false);
  std::printf(
      "Level1, %d frames: prepared at the load %d textures and glyphs, %d clips; without "
      "that, %d first uses in %d frames and %d clips decoded while playing%s\n",
      prepared.frames, prepared.first_frame_prepared, prepared.audio_prepared, lazy.later_first_use,
      lazy.frames_with_first_use, lazy.audio_later_first_use,
      prepared.audio ? "" : " (no OpenAL output)");
  ASSERT_TRUE(lazy.finished);
  EXPECT_EQ(lazy.first_frame_prepared, 0);
  EXPECT_GT(lazy.later_first_use, 0);
  EXPECT_GT(lazy.frames_with_first_use, 1) << "first uses spread over the run";
  if (lazy.audio) {
    EXPECT_GT(lazy.audio_later_first_use, 0);
  }
}

}  // namespace
}  // namespace tf
