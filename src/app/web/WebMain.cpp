// The browser build's entry point: the content packaged under /content, the player's
// preferences from IndexedDB, links in new tabs, the first scene (the page's ?scene=NAME, else
// the menu), the keys (app/KeyActions.h), then the page's frame loop (?fixed_dt=1: frames of
// exactly 1/60 s, for frame-time measurements). Also the hooks the browser tests call (exported C
// functions; the page reaches them through Module.ccall).
#include <emscripten/emscripten.h>

#include <cstdio>
#include <memory>
#include <string>

#include "app/AdsSetup.h"
#include "app/Dump.h"
#include "app/KeyActions.h"
#include "app/Options.h"
#include "app/ScreenPoint.h"
#include "engine/content/Content.h"
#include "engine/core/PrintableText.h"
#include "engine/core/World.h"
#include "engine/web/WebLinkOpener.h"
#include "engine/web/WebPage.h"
#include "engine/web/WebPrefs.h"
#include "engine/world/SceneBuilder.h"
#include "game/GameTypes.h"
#include "game/options/SavedOptions.h"

// The page's ?NAME= parameter, or an empty text; malloc'd UTF-8.
// clang-format off
EM_JS(char*, tf_web_param, (const char* name), {
  var s = new URLSearchParams(location.search).get(UTF8ToString(name)) || "";
  var n = lengthBytesUTF8(s) + 1;
  var p = _malloc(n);
  stringToUTF8(s, p, n);
  return p;
});
// clang-format on

// 1 when the system asks for reduced motion (prefers-reduced-motion: reduce).
// clang-format off
EM_JS(int, tf_web_prefers_reduced_motion, (), {
  return window.matchMedia && matchMedia('(prefers-reduced-motion: reduce)').matches ? 1 : 0;
});
// clang-format on

// clang-format off
EM_JS(void, tf_web_fail, (const char* why, int no_webgl), {
  if (Module.onFail) Module.onFail(UTF8ToString(why), !!no_webgl);
});
// clang-format on

namespace {

std::string g_reply;  // the text the last hook returned; valid until the next call

const char* reply(std::string s) {
  g_reply = std::move(s);
  return g_reply.c_str();
}

}  // namespace

extern "C" {

// One dump line of the running world, as `tapflight sim` prints it (takes the new events).
EMSCRIPTEN_KEEPALIVE const char* tf_web_dump() {
  tf::World* w = tf::web_page_world();
  if (!w) return reply("{}");
  return reply(tf::app::dump_line(*w, tf::app::DumpRequest{}, tf::app::scene_label(*w, "")));
}

// "x y w h": the screen point (pixels, y up) where a press on the named object lands and the
// screen size; empty when there is no such object or it cannot be pressed.
EMSCRIPTEN_KEEPALIVE const char* tf_web_point_of(const char* name) {
  tf::World* w = tf::web_page_world();
  if (!w) return reply("");
  tf::Object* o = tf::app::find_object(*w, name);
  tf::Vec2 p;
  std::string why;
  if (!o || !tf::app::screen_point_of(*w, *o, p, why)) return reply("");
  char buf[128];
  std::snprintf(buf, sizeof buf, "%.2f %.2f %.0f %.0f", p.x, p.y, w->input().screen_width(),
                w->input().screen_height());
  return reply(buf);
}

// "work_ms draw_ms frames" averaged since the last reset (reset when `reset` is non-zero).
EMSCRIPTEN_KEEPALIVE const char* tf_web_frame_stats(int reset) {
  tf::WebFrameStats s = tf::web_frame_stats(reset != 0);
  char buf[96];
  std::snprintf(buf, sizeof buf, "%.4f %.4f %d", s.work_ms, s.draw_ms, s.frames);
  return reply(buf);
}

// Sets a preference as the game would (it is saved with the next frame's commit).
EMSCRIPTEN_KEEPALIVE void tf_web_set_pref(const char* key, int value) {
  if (tf::World* w = tf::web_page_world()) w->prefs().set_int(key, value);
}

// 1 while reduced motion is on.
EMSCRIPTEN_KEEPALIVE int tf_web_reduced_motion() {
  tf::World* w = tf::web_page_world();
  return w && w->reduced_motion() ? 1 : 0;
}

// Opens a link as the game's link buttons do; 1 when it was handed to the browser.
EMSCRIPTEN_KEEPALIVE int tf_web_open_link(const char* url) {
  tf::World* w = tf::web_page_world();
  return w && w->open_link(url) ? 1 : 0;
}

}  // extern "C"

int main() {
  using namespace tf;
  auto content = std::make_unique<Content>("/content", all_types());
  auto world = std::make_unique<World>();
  world->events().set_window(kPlayerEventWindow);
  attach_content(*world, *content);
  app::setup_ads(*world, *content, {}, stderr);
  world->set_prefs(make_web_prefs());
  world->set_links(std::make_unique<WebLinkOpener>());
  // The stored quality, sound and motion choices hold from the first frame drawn; reduced
  // motion follows the system's wish until the player chooses.
  apply_saved_options(*world, tf_web_prefers_reduced_motion() != 0);

  auto param = [](const char* name) {
    char* t = tf_web_param(name);
    std::string v = t;
    std::free(t);
    return v;
  };
  std::string scene = param("scene");
  if (scene.empty()) scene = app::kMenuScene;
  std::string err = world->load_scene_now(scene);
  if (!err.empty()) {
    err = printable_text(err);
    std::fprintf(stderr, "tapflight: %s\n", err.c_str());
    tf_web_fail(err.c_str(), 0);
    return 1;
  }
  WebPageOptions options;
  options.fixed_dt = param("fixed_dt") == "1";
  options.on_key = [](World& w, KeyAction a) { app::apply_key_action(w, a); };
  options.keep_awake = [](const World& w) { return app::level_running(w); };
  if (!start_web_page(std::move(content), std::move(world), options, err)) {
    std::fprintf(stderr, "tapflight: %s\n", err.c_str());
    tf_web_fail(err.c_str(), 1);
    return 1;
  }
  return 0;
}
