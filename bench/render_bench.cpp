// Renderer cost of one frame: 500 meshes, two particle emitters (up to 200 particles), 30 UI
// elements on a 540 x 960 screen, at each quality level (the argument). Every timed frame
// advances the particles by 1/60 s first, as the window does.
//   BM_PrepareFrame   the renderer's CPU work: the particle simulation, reading the world,
//                     culling, batching, sorting, laying out the UI (target: at most 1 ms).
//   BM_SubmitFrame    the particles and draw(): the above plus issuing the GL commands, without
//                     waiting for the GPU. On Mesa's llvmpipe the driver shades vertices and
//                     bins triangles on the calling thread here, so this includes GPU work done
//                     in software.
//   BM_FrameFinished  the particles, draw() and glFinish: the whole picture on this machine's
//                     GL (wall time).
//   BM_FirstFrame     the game's Level1 met by a new renderer: building its shaders, then the
//                     first frame with everything the scene needs prepared (its textures and
//                     glyphs, the render targets) and glFinish: what a scene load adds once,
//                     reported apart from the steady frames above (wall time).
//   BM_ResultScreen   the game's Level1 with its end screen up as a finish leaves it (the
//                     translucent backdrop over the level, the result table, medal, texts
//                     and buttons): the particles, draw() and glFinish (wall time).
// Counters: draw_calls, meshes_drawn, meshes_culled, triangles, particles_drawn, ui_elements
// per frame; BM_FirstFrame also prepared (textures and glyphs read at the load) and first_use
// (read by a later use: 0 unless the scene's files miss something).
// Needs a display server: run under `xvfb-run -a` when DISPLAY is unset.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>

#include "Gl.h"
#include "engine/anim/Animation.h"
#include "engine/content/Content.h"
#include "engine/core/Camera.h"
#include "engine/core/World.h"
#include "engine/render/GlContext.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Ui.h"
#include "engine/world/SceneBuilder.h"
#include "game/GameTypes.h"

namespace {

using namespace tf;

constexpr int kW = 540, kH = 960;

void build_scene(World& w) {
  Object& cam = w.create_object("Camera");
  cam.set_local_position({0, 4, -12});
  cam.set_local_rotation(Quat::euler({12, 0, 0}));
  cam.add<Camera>().far_plane = 300;
  const char* kinds[] = {"cube", "cube", "cube", "sphere", "cylinder"};
  for (int i = 0; i < 500; ++i) {
    Object& o = w.create_object("Mesh");
    float row = static_cast<float>(i / 10), col = static_cast<float>(i % 10);
    o.set_local_position(
        {(col - 4.5f) * 2.2f, 0.6f + static_cast<float>(i % 3) * 0.7f, row * 2.5f});
    o.set_local_rotation(Quat::euler({0, static_cast<float>(i * 17 % 90), 0}));
    auto& m = o.add<MeshRenderer>();
    m.mesh = i % 25 == 0 ? "quad" : kinds[i % 5];
    m.color = {0.3f + static_cast<float>(i % 7) * 0.1f, 0.5f,
               0.9f - static_cast<float>(i % 5) * 0.1f, i % 25 == 0 ? 0.4f : 1.0f};
  }
  for (int e = 0; e < 2; ++e) {
    Object& o = w.create_object("Emitter");
    o.set_local_position({e == 0 ? -3.0f : 3.0f, 1, 6});
    o.set_local_rotation(Quat::euler({-80, 0, 0}));
    auto& pe = o.add<ParticleEmitter>();
    pe.rate = 100;
    pe.max_particles = 100;
    pe.start_lifetime = 2;
    pe.additive = e == 0;
  }
  Object& canvas = w.create_object("Canvas");
  canvas.add<Canvas>();
  for (int i = 0; i < 30; ++i) {
    Object& o = w.create_object("Ui", &canvas);
    auto& r = o.add<RectTransform>();
    r.anchor_min = r.anchor_max = {0.5f, 1};
    r.position = {static_cast<float>(i % 3 - 1) * 330, -100 - static_cast<float>(i / 3) * 150};
    r.size = {300, 120};
    if (i % 3 == 2) {
      auto& t = o.add<Text>();
      t.text = "Score " + std::to_string(i * 125);
      t.font_size = 56;
    } else {
      auto& img = o.add<Image>();
      img.color = {0.1f, 0.8f, 0.4f, 0.8f};
      img.fill_method = i % 4;
      img.set_fill_amount(0.7f);
    }
  }
}

struct Fixture {
  std::unique_ptr<GlContext> context;
  std::unique_ptr<Renderer> renderer;
  World world;
  std::string error;
  Fixture() {
    context = GlContext::create_hidden(error);
    if (!context) return;
    renderer = std::make_unique<Renderer>(true);
    build_scene(world);
    world.input().set_screen_size(kW, kH);
    world.frame(0);
    for (int i = 0; i < 120; ++i) renderer->advance(world, 1.0 / 60);
    renderer->draw(world, kW, kH);  // first use: glyphs, targets
    glFinish();
  }
};

Fixture& fixture() {
  static Fixture f;
  return f;
}

void report(benchmark::State& state, const RenderStats& s) {
  state.counters["draw_calls"] = s.draw_calls;
  state.counters["meshes_drawn"] = s.meshes;
  state.counters["meshes_culled"] = s.culled;
  state.counters["triangles"] = s.triangles;
  state.counters["particles_drawn"] = s.particles;
  state.counters["ui_elements"] = s.ui_elements;
}

constexpr double kFrameDt = 1.0 / 60;

// The fixture at the quality level of the benchmark's argument; null (the benchmark skipped)
// without a GL context.
Fixture* ready(benchmark::State& state) {
  Fixture& f = fixture();
  if (!f.renderer) {
    state.SkipWithError(("no GL context: " + f.error).c_str());
    return nullptr;
  }
  f.world.set_quality_level(static_cast<int>(state.range(0)));
  return &f;
}

void BM_PrepareFrame(benchmark::State& state) {
  Fixture* fp = ready(state);
  if (!fp) return;
  Fixture& f = *fp;
  f.renderer->draw(f.world, kW, kH);
  glFinish();
  for (auto _ : state) {
    f.renderer->advance(f.world, kFrameDt);
    f.renderer->prepare(f.world, kW, kH);
  }
  f.renderer->draw(f.world, kW, kH);
  glFinish();
  report(state, f.renderer->stats());
}
BENCHMARK(BM_PrepareFrame)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMicrosecond);

void BM_SubmitFrame(benchmark::State& state) {
  Fixture* fp = ready(state);
  if (!fp) return;
  Fixture& f = *fp;
  f.renderer->draw(f.world, kW, kH);
  glFinish();
  int n = 0;
  for (auto _ : state) {
    f.renderer->advance(f.world, kFrameDt);
    f.renderer->draw(f.world, kW, kH);
    if (++n % 8 == 0) {  // keep the driver's queue short, outside the measurement
      state.PauseTiming();
      glFinish();
      state.ResumeTiming();
    }
  }
  glFinish();
  report(state, f.renderer->stats());
}
BENCHMARK(BM_SubmitFrame)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMicrosecond);

void BM_FrameFinished(benchmark::State& state) {
  Fixture* fp = ready(state);
  if (!fp) return;
  Fixture& f = *fp;
  for (auto _ : state) {
    f.renderer->advance(f.world, kFrameDt);
    f.renderer->draw(f.world, kW, kH);
    glFinish();
  }
  report(state, f.renderer->stats());
}
BENCHMARK(BM_FrameFinished)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_FirstFrame(benchmark::State& state) {
  Fixture* fp = ready(state);
  if (!fp) return;
  Content content(TF_CONTENT_DIR, all_types());
  RenderStats first;
  for (auto _ : state) {
    state.PauseTiming();  // the scene load is the world's work, not the renderer's
    auto world = std::make_unique<World>();
    attach_content(*world, content);
    world->set_quality_level(static_cast<int>(state.range(0)));
    world->input().set_screen_size(kW, kH);
    std::string err = world->load_scene_now("Level1");
    if (!err.empty()) {
      state.SkipWithError(err.c_str());
      break;
    }
    glFinish();
    state.ResumeTiming();
    Renderer renderer(true);
    renderer.advance(*world, kFrameDt);
    renderer.draw(*world, kW, kH);
    glFinish();
    first = renderer.stats();
    state.PauseTiming();
    world.reset();
    state.ResumeTiming();
  }
  report(state, first);
  state.counters["prepared"] = first.prepared;
  state.counters["first_use"] = first.first_use;
}
BENCHMARK(BM_FirstFrame)
    ->Arg(1)
    ->Arg(2)
    ->Arg(3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(8);

// Level1 a few seconds in (the entry curtains faded out) with the end screen shown as the
// finish leaves it: table and medal faded and filled in, the result texts written, the next
// button on. Null (and the benchmark skipped) without a GL context or content.
struct ResultScene {
  Content content{TF_CONTENT_DIR, all_types()};
  std::unique_ptr<World> world;
  std::string error;
  ResultScene() {
    world = std::make_unique<World>();
    attach_content(*world, content);
    world->input().set_screen_size(kW, kH);
    error = world->load_scene_now("Level1");
    if (!error.empty()) return;
    for (int i = 0; i < 240; ++i) world->frame(kFrameDt);
    auto find = [&](const char* name) {
      Object* o = world->find(name);
      if (!o && error.empty()) error = std::string("Level1 has no ") + name;
      return o;
    };
    Object* end = find("EndFon");
    if (!end) return;
    end->set_active(true);
    for (const char* name : {"ReserveBar", "Progress", "PauseButton"})
      if (Object* o = find(name)) o->set_active(false);
    for (const char* name : {"ResultTable", "Medal"})
      if (Object* o = find(name)) {
        Image& img = *o->get<Image>();
        img.color.a = 1;
        img.set_fill_amount(1);
      }
    const std::pair<const char*, const char*> texts[] = {{"ResultNewBest", "NEW BEST"},
                                                         {"ResultStars", "3 / 3 STARS"},
                                                         {"ResultDistance", "698 m"},
                                                         {"ResultBest", "BEST 698 m"}};
    for (const auto& [name, text] : texts)
      if (Object* o = find(name)) {
        o->set_active(true);
        o->get<Text>()->text = text;
      }
    if (Object* next = find("ResultNext")) next->set_active(true);
  }
};

void BM_ResultScreen(benchmark::State& state) {
  Fixture* fp = ready(state);
  if (!fp) return;
  static ResultScene scene;
  if (!scene.error.empty()) {
    state.SkipWithError(scene.error.c_str());
    return;
  }
  World& world = *scene.world;
  world.set_quality_level(static_cast<int>(state.range(0)));
  Renderer& renderer = *fp->renderer;
  renderer.draw(world, kW, kH);
  glFinish();
  for (auto _ : state) {
    renderer.advance(world, kFrameDt);
    renderer.draw(world, kW, kH);
    glFinish();
  }
  report(state, renderer.stats());
}
BENCHMARK(BM_ResultScreen)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
