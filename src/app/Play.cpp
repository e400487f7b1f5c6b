/*
 * Runs one windowed session from start to finish: options become window settings, a world is
 * filled from content, and the window loop drives it, with an optional automatic player attached
 * through the before_frame hook. The set-up order matters, since the preference store has to be in
 * the world before stored choices are applied and the first scene is loaded. Failures end as an
 * exit code with a line on the error stream, while a missing display or window can divert the run
 * to headless play. A separate helper draws an existing world into a PNG.
 */
#include "app/Play.h"

#include <cstdlib>
#include <memory>

#include "app/AdsSetup.h"
#include "app/Autoplay.h"
#include "app/KeyActions.h"
#include "app/Options.h"
#include "app/PrefsOption.h"
#include "app/Sim.h"
#include "engine/content/Content.h"
#include "engine/core/World.h"
#include "engine/platform/PrefStore.h"
#include "engine/platform/SystemLinkOpener.h"
#include "engine/render/GlContext.h"
#include "engine/render/Renderer.h"
#include "engine/render/Window.h"
#include "engine/world/SceneBuilder.h"
#include "game/GameTypes.h"
#include "game/options/SavedOptions.h"

namespace tf::app {

namespace {

// An empty variable counts as unset, so DISPLAY="" without WAYLAND_DISPLAY gives false. Only the
// environment is consulted: true does not promise that a window will open.
bool display_available() {
  const char* x = std::getenv("DISPLAY");
  const char* w = std::getenv("WAYLAND_DISPLAY");
  return (x && *x) || (w && *w);
}

}  // namespace

// Returns empty text on success, otherwise the reason for the caller to print.
std::string screenshot_png(World& world, const std::string& path, int w, int h) {
  std::string err;
  auto context = GlContext::create_hidden(err);
  if (!context) return "cannot draw: " + err;
  const int most = Renderer::max_size();
  // Each side is tested alone: with a limit of 4096, 5000x100 is refused although it has few
  // pixels.
  if (w > most || h > most)
    return "cannot draw " + std::to_string(w) + "x" + std::to_string(h) +
           ": this renderer draws at most " + std::to_string(most) + "x" + std::to_string(most) +
           " pixels";
  Renderer renderer(true);
  // The world keeps this screen size after the call; nothing here restores the earlier one.
  world.input().set_screen_size(static_cast<float>(w), static_cast<float>(h));
  renderer.draw(world, w, h);
  // Tested before the pixels are read, so a failed target leaves no file behind.
  if (std::string e = renderer.target_error(); !e.empty())
    return "cannot draw " + std::to_string(w) + "x" + std::to_string(h) + ": " + e;
  if (!renderer.read_pixels().write_png(path)) return "cannot write " + path;
  return {};
}

int run_play(const PlayOptions& opts, std::FILE* out, std::FILE* err) {
  auto autoplay_instead = [&](const char* why) {
    std::fprintf(
        err, "tapflight: %s; playing %s headless by itself instead\n", why,
        opts.scene == kMenuScene ? "the highest open level" : printable_text(opts.scene).c_str());
    // Built afresh from the options, so the headless run takes nothing from the world set up
    // below.
    AutoplayOptions a = autoplay_for(opts);
    return run_autoplay(a, out, err);
  };
  if (!display_available()) {
    // A picture was asked for: playing headless instead would report success without it.
    if (!opts.screenshot.empty() || opts.frames > 0 || !opts.frame_times.empty()) {
      std::fprintf(err,
                   "tapflight: --screenshot, --frames and --frame-times need a display, and none "
                   "is available\n");
      return kExitContent;
    }
    return autoplay_instead("no display is available");
  }

  WindowOptions wopts;
  // An option that was not given keeps the default of WindowOptions.
  if (opts.width) wopts.width = *opts.width;
  if (opts.height) wopts.height = *opts.height;
  wopts.fullscreen = opts.fullscreen;
  if (opts.vsync) wopts.vsync = *opts.vsync;
  wopts.hidden = opts.hidden;
  wopts.audio = !opts.mute;
  wopts.screenshot = opts.screenshot;
  wopts.frames = opts.frames;
  wopts.frame_stats = opts.frame_stats;
  wopts.frame_times = opts.frame_times;
  wopts.on_key = [](World& w, KeyAction a) { apply_key_action(w, a); };

  Content content(opts.content_dir, all_types());
  // Declared after the content and so destroyed before it: the world never outlives what is
  // attached to it.
  World world;
  world.events().set_window(kPlayerEventWindow);
  attach_content(world, content);
  setup_ads(world, content, opts.ads, err);
  // The player's saved game: the given file, or the user's data directory.
  if (opts.prefs_path.empty()) {
    world.set_prefs(std::make_unique<FilePrefs>(default_prefs_path()));
  } else if (std::string e = use_prefs_option(world, opts.prefs_path); !e.empty()) {
    std::fprintf(err, "tapflight: %s\n", e.c_str());
    return kExitUsage;
  }
  world.set_links(std::make_unique<SystemLinkOpener>());
  // Reseeded before the scene loads, so random draws made during loading follow the seed too.
  if (opts.seed) world.random().reseed(*opts.seed);
  // The stored quality and sound choices hold from the first frame drawn.
  apply_saved_options(world);
  std::string label;
  std::string load = load_start_scene(world, content, opts.scene, label);
  if (!load.empty()) {
    std::fprintf(err, "tapflight: %s\n", printable_text(load).c_str());
    return kExitContent;
  }
  // --quality overrides the saved choice; set after the first scene's load, whose graphics
  // button applies the saved one. Pressing that button changes it again.
  if (opts.quality) world.set_quality_level(*opts.quality);
  // Declared outside the branch because the hook holds a reference to it and runs inside
  // run_window.
  std::unique_ptr<AutoPlayer> player;
  if (opts.autoplay) {
    AutoplayOptions a = autoplay_for(opts);
    if (a.from_menu) {
      // The menu part runs before the window opens; the window shows the level playing.
      std::string why = enter_from_menu(world, a.level, a, out);
      if (!why.empty()) {
        std::fprintf(err, "tapflight: autoplay: %s\n", why.c_str());
        return kExitContent;
      }
    }
    player = std::make_unique<AutoPlayer>(world, a, out);
    wopts.before_frame = [&player](World&) { player->before_frame(); };
  }
  int code = run_window(world, wopts);
  // The hook runs ahead of a frame, so the last frame needs this closing after_frame before the
  // result.
  if (player) {
    player->after_frame();
    player->result();
  }
  // With a screenshot requested the failure code is returned as it is, since headless play would
  // produce no picture.
  if (code != 0 && wopts.screenshot.empty()) return autoplay_instead("no window could be opened");
  return code;
}

}  // namespace tf::app
