#include "app/Play.h"

#include <cstdlib>
#include <memory>

#include "app/AdsSetup.h"
#include "app/Autoplay.h"
#include "app/Options.h"
#include "engine/content/Content.h"
#include "engine/core/World.h"
#include "engine/platform/PrefStore.h"
#include "engine/render/Renderer.h"
#include "engine/render/Window.h"
#include "game/GameTypes.h"

namespace tf::app {

namespace {

bool display_available() {
  const char* x = std::getenv("DISPLAY");
  const char* w = std::getenv("WAYLAND_DISPLAY");
  return (x && *x) || (w && *w);
}

}  // namespace

std::string screenshot_png(World& world, const std::string& path, int w, int h) {
  std::string err;
  auto context = GlContext::create_hidden(err);
  if (!context) return "cannot draw: " + err;
  Renderer renderer(true);
  world.input().set_screen_size(static_cast<float>(w), static_cast<float>(h));
  renderer.draw(world, w, h);
  if (!renderer.read_pixels().write_png(path)) return "cannot write " + path;
  return {};
}

int run_play(const std::vector<std::string>& args, std::FILE* out, std::FILE* err) {
  WindowOptions wopts;
  std::vector<std::string> rest, window_args;
  bool watch = false;  // --autoplay: the level plays itself in the window
  for (const std::string& a : args) {
    if (a == "--autoplay")
      watch = true;
    else
      window_args.push_back(a);
  }
  std::string e = parse_window_options(window_args, wopts, rest);
  SimOptions opts;
  if (e.empty()) e = parse_sim_options(rest, opts, "Level1");
  if (!e.empty()) {
    std::fprintf(err, "tapflight: %s\n\n%s", e.c_str(), usage_text());
    return kExitUsage;
  }

  auto autoplay_instead = [&](const char* why) {
    std::fprintf(err, "tapflight: %s; playing %s headless by itself instead\n", why,
                 opts.scene.c_str());
    AutoplayOptions a;
    a.level = opts.scene;
    a.content_dir = opts.content_dir;
    a.prefs_path = opts.prefs_path;
    if (opts.seed) a.seed = *opts.seed;
    return run_autoplay(a, out, err);
  };
  if (!display_available()) return autoplay_instead("no display is available");

  Content content(opts.content_dir, all_types());
  World world;
  world.set_content(&content);
  setup_ads(world, content, opts.ads, err);
  // The player's saved game: the given file, or the user's data directory.
  world.set_prefs(std::make_unique<FilePrefs>(opts.prefs_path.empty() ? default_prefs_path()
                                                                       : opts.prefs_path));
  if (opts.seed) world.random().reseed(*opts.seed);
  std::string load = world.load_scene_now(opts.scene);
  if (!load.empty()) {
    std::fprintf(err, "tapflight: %s\n", load.c_str());
    return kExitContent;
  }
  std::unique_ptr<AutoPlayer> player;
  if (watch) {
    AutoplayOptions a;
    a.level = opts.scene;
    player = std::make_unique<AutoPlayer>(world, a, out);
    wopts.before_frame = [&player](World&) { player->before_frame(); };
  }
  int code = run_window(world, wopts);
  if (player) {
    player->after_frame();
    player->result();
  }
  if (code != 0 && wopts.screenshot.empty()) return autoplay_instead("no window could be opened");
  return code;
}

}  // namespace tf::app
