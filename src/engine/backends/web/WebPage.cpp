#include "engine/web/WebPage.h"

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>
#include <vector>

#include "engine/audio/SoundSource.h"
#include "engine/content/Content.h"
#include "engine/core/World.h"
#include "engine/platform/PrefStore.h"
#include "engine/render/FrameLoop.h"
#include "engine/render/FrameStats.h"
#include "engine/render/OpenAlAudio.h"
#include "engine/render/Renderer.h"

// Calls tf_web_audio_gesture on every gesture that browsers accept as one (a tap's end, a
// click, a key) until audio runs: a Web Audio context created or resumed then may play.
// clang-format off
EM_JS(void, tf_web_listen_for_audio_gesture, (), {
  var events = ['touchend', 'pointerup', 'mousedown', 'keydown'];
  var on = function() {
    if (_tf_web_audio_gesture()) {
      events.forEach(function(e) { document.removeEventListener(e, on, true); });
    }
  };
  events.forEach(function(e) { document.addEventListener(e, on, true); });
});
// clang-format on

// True when every Web Audio context runs (resumes those that do not).
// clang-format off
EM_JS(int, tf_web_resume_audio, (), {
  var running = 1;
  if (typeof AL !== 'undefined' && AL.contexts) {
    for (var i in AL.contexts) {
      var c = AL.contexts[i];
      if (c && c.audioCtx && c.audioCtx.state !== 'running') {
        c.audioCtx.resume();
        running = 0;
      }
    }
  }
  return running;
});
// clang-format on

// Suspends (hidden tab) or resumes the Web Audio contexts, so a hidden tab plays nothing and
// spends no battery on mixing.
// clang-format off
EM_JS(void, tf_web_set_audio_running, (int running), {
  if (typeof AL === 'undefined' || !AL.contexts) return;
  for (var i in AL.contexts) {
    var c = AL.contexts[i];
    if (!c || !c.audioCtx) continue;
    if (running) {
      if (c.audioCtx.state === 'suspended') c.audioCtx.resume();
    } else if (c.audioCtx.state === 'running') {
      c.audioCtx.suspend();
    }
  }
});
// clang-format on

// Tells the page that the first frame is drawn (it hides the loading screen).
// clang-format off
EM_JS(void, tf_web_first_frame, (), {
  if (Module.onFirstFrame) Module.onFirstFrame();
});
// clang-format on

// The canvas's safe-area insets in CSS pixels (left, top, right, bottom), kept by the page
// (web/shell.html: Module.canvasInsets, measured on every resize); zeros when it keeps none.
// clang-format off
EM_JS(void, tf_web_canvas_insets, (float* out), {
  var a = Module.canvasInsets || [0, 0, 0, 0];
  for (var i = 0; i < 4; ++i) HEAPF32[(out >> 2) + i] = +a[i] || 0;
});
// clang-format on

// The page's listeners that reach the world: a phone held sideways (Module.sidewaysQuery, the
// media query under which the page shows its hint), the back button (one history entry of our
// own, pushed again after every back), and the wake lock asked for while a level runs.
// clang-format off
EM_JS(void, tf_web_listen_to_page, (), {
  if (Module.sidewaysQuery && window.matchMedia) {
    var q = matchMedia(Module.sidewaysQuery);
    var turned = function() { _tf_web_set_sideways(q.matches ? 1 : 0); };
    if (q.addEventListener) q.addEventListener('change', turned); else q.addListener(turned);
    turned();
  }
  if (history.pushState) {
    history.pushState({tapflight: 1}, '');
    window.addEventListener('popstate', function() {
      history.pushState({tapflight: 1}, '');
      _tf_web_back();
    });
  }
  if (navigator.wakeLock) {
    var lock = null, asking = false;
    setInterval(function() {
      var want = _tf_web_keep_awake() && document.visibilityState === 'visible';
      if (want && !lock && !asking) {
        asking = true;
        navigator.wakeLock.request('screen').then(function(l) {
          lock = l;
          asking = false;
          l.addEventListener('release', function() { if (lock === l) lock = null; });
        }).catch(function() { asking = false; });
      } else if (!want && lock) {
        var l = lock;
        lock = null;
        l.release().catch(function() {});
      }
      Module.wakeLockHeld = !!lock;
    }, 500);
  }
});
// clang-format on

namespace tf {

namespace {

// Touch (the first finger down while none is; other fingers are ignored) and the left mouse
// button as the primary pointer. Touches are consumed, so the browser sends no emulated mouse
// events after them and one tap is one press.
class WebPointer : public PointerBackend {
 public:
  void set_box(double css_w, double css_h, int fb_w, int fb_h) {
    css_w_ = css_w;
    css_h_ = css_h;
    fb_w_ = fb_w;
    fb_h_ = fb_h;
  }
  void touch(int type, const EmscriptenTouchEvent& e) {
    for (int i = 0; i < e.numTouches; ++i) {
      const EmscriptenTouchPoint& t = e.touches[i];
      if (!t.isChanged) continue;
      if (type == EMSCRIPTEN_EVENT_TOUCHSTART) {
        if (finger_ >= 0) continue;
        finger_ = static_cast<long>(t.identifier);
        add(true, t.targetX, t.targetY);
      } else if (static_cast<long>(t.identifier) == finger_) {
        add(false, t.targetX, t.targetY);
        if (type != EMSCRIPTEN_EVENT_TOUCHMOVE) finger_ = -1;
      }
    }
  }
  void mouse(int type, const EmscriptenMouseEvent& e) {
    if (type == EMSCRIPTEN_EVENT_MOUSEDOWN && e.button != 0) return;
    add(type == EMSCRIPTEN_EVENT_MOUSEDOWN, e.targetX, e.targetY);
  }

 private:
  void add(bool press, double x, double y) {
    int cw = static_cast<int>(std::lround(css_w_)), ch = static_cast<int>(std::lround(css_h_));
    queue(press, window_to_screen(x, y, cw, ch, fb_w_, fb_h_));
  }
  double css_w_ = 1, css_h_ = 1;
  int fb_w_ = 1, fb_h_ = 1;
  long finger_ = -1;  // identifier of the finger that is the pointer, -1 when none is down
};

struct Page {
  std::unique_ptr<Content> content;
  std::unique_ptr<World> world;
  WebPageOptions options;
  EMSCRIPTEN_WEBGL_CONTEXT_HANDLE gl = 0;
  std::unique_ptr<Renderer> renderer;
  WebPointer pointer;
  FrameStats stats;
  int fb_w = 0, fb_h = 0;
  double last_ms = 0;
  bool drawn = false;
  bool failed = false;
  bool gl_lost = false;  // the browser took the WebGL context away (phones do, in the background)
  bool gl_restored = false;  // it gave a new one: the renderer is built again before the next draw
  bool audio_on = false;     // the audio backend is attached (after the first gesture)
  bool hidden = false;       // the tab is hidden
  bool sideways = false;     // a phone held sideways: the page's hint covers the game
};

Page* g_page = nullptr;  // the one page of this browser tab, owned by the frame loop

// Sizes the canvas's drawing buffer to its CSS box times the capped device pixel ratio.
void fit_canvas(Page& p) {
  double cw = 0, ch = 0;
  emscripten_get_element_css_size(p.options.canvas.c_str(), &cw, &ch);
  cw = std::max(cw, 1.0);
  ch = std::max(ch, 1.0);
  double ratio = std::clamp(emscripten_get_device_pixel_ratio(), 1.0,
                            std::max(1.0, p.options.max_pixel_ratio));
  int w = std::max(1, static_cast<int>(std::lround(cw * ratio)));
  int h = std::max(1, static_cast<int>(std::lround(ch * ratio)));
  if (w != p.fb_w || h != p.fb_h) {
    emscripten_set_canvas_element_size(p.options.canvas.c_str(), w, h);
    p.fb_w = w;
    p.fb_h = h;
  }
  p.pointer.set_box(cw, ch, w, h);
  float css[4];
  tf_web_canvas_insets(css);
  const double to_px = w / cw;
  p.world->input().set_safe_insets(
      {static_cast<float>(css[0] * to_px), static_cast<float>(css[1] * to_px),
       static_cast<float>(css[2] * to_px), static_cast<float>(css[3] * to_px)});
}

// The world runs only while the tab is shown and the phone is upright. Suspending tells the
// game (a run goes to its pause table), stops the frames and pauses the sound.
void update_suspended(Page& p) {
  bool away = p.hidden || p.sideways;
  if (away == p.world->suspended()) return;
  p.world->set_suspended(away);
  p.world->audio().sync(*p.world);  // frames do nothing while suspended: pause the sound now
  tf_web_set_audio_running(away ? 0 : 1);
  p.last_ms = emscripten_get_now();  // the time away is not game time
}

void run_frame(void* arg) {
  Page& p = *static_cast<Page*>(arg);
  if (p.failed) return;
  try {
    fit_canvas(p);
    World& world = *p.world;
    world.input().set_screen_size(static_cast<float>(p.fb_w), static_cast<float>(p.fb_h));
    p.pointer.deliver(world);
    double now = emscripten_get_now();
    double dt = p.options.fixed_dt
                    ? 1.0 / 60
                    : std::clamp((now - p.last_ms) / 1000.0, 0.0, World::kMaxFrameTime);
    p.last_ms = now;
    if (p.gl_restored) {
      // Every GL object of the old renderer died with the old context.
      p.gl_restored = false;
      p.renderer->detach(world);
      p.renderer.reset();
      emscripten_webgl_make_context_current(p.gl);
      p.renderer = std::make_unique<Renderer>(false);
      p.renderer->attach(world);
    }
    play_frame(world, *p.renderer, p.stats, dt, p.options.before_frame, p.fb_w, p.fb_h, !p.gl_lost);
    if (p.gl_lost) return;
    if (!p.drawn) {
      p.drawn = true;
      tf_web_first_frame();
    }
  } catch (const std::exception& e) {
    // A fault outside the world's own error boundaries: stop drawing rather than repeat it.
    std::fprintf(stderr, "tapflight: %s\n", e.what());
    p.failed = true;
    emscripten_cancel_main_loop();
  }
}

EM_BOOL on_touch(int type, const EmscriptenTouchEvent* e, void* arg) {
  static_cast<Page*>(arg)->pointer.touch(type, *e);
  return EM_TRUE;  // consumed: no scrolling, zooming or emulated mouse events
}

EM_BOOL on_mouse(int type, const EmscriptenMouseEvent* e, void* arg) {
  static_cast<Page*>(arg)->pointer.mouse(type, *e);
  return EM_FALSE;
}

EM_BOOL on_context_lost(int, const void*, void* arg) {
  static_cast<Page*>(arg)->gl_lost = true;
  return EM_TRUE;  // handled: the browser may restore the context
}

EM_BOOL on_context_restored(int, const void*, void* arg) {
  Page& p = *static_cast<Page*>(arg);
  p.gl_lost = false;
  p.gl_restored = true;
  return EM_TRUE;
}

EM_BOOL on_visibility(int, const EmscriptenVisibilityChangeEvent* e, void* arg) {
  Page& p = *static_cast<Page*>(arg);
  p.hidden = e->hidden != 0;
  update_suspended(p);
  return EM_FALSE;
}

EM_BOOL on_key(int, const EmscriptenKeyboardEvent* e, void* arg) {
  Page& p = *static_cast<Page*>(arg);
  KeyAction a = key_action(key_from_dom_name(e->key));
  if (a == KeyAction::None || e->ctrlKey || e->altKey || e->metaKey) return EM_FALSE;
  if (!e->repeat && p.options.on_key && !p.world->suspended()) p.options.on_key(*p.world, a);
  return EM_TRUE;  // taken: Space does not scroll, Enter does not press a focused element
}

}  // namespace

bool start_web_page(std::unique_ptr<Content> content, std::unique_ptr<World> world,
                    const WebPageOptions& options, std::string& error) {
  EmscriptenWebGLContextAttributes attr;
  emscripten_webgl_init_context_attributes(&attr);
  attr.majorVersion = 2;
  attr.minorVersion = 0;
  attr.alpha = EM_FALSE;
  attr.depth = EM_FALSE;
  attr.stencil = EM_FALSE;
  attr.antialias = EM_FALSE;  // the renderer has its own multisampled target
  attr.premultipliedAlpha = EM_FALSE;
  attr.powerPreference = EM_WEBGL_POWER_PREFERENCE_DEFAULT;
  EMSCRIPTEN_WEBGL_CONTEXT_HANDLE gl =
      emscripten_webgl_create_context(options.canvas.c_str(), &attr);
  if (gl <= 0) {
    error = "this browser has no WebGL 2";
    return false;
  }
  emscripten_webgl_make_context_current(gl);

  auto* p = new Page();  // lives until the tab closes
  p->content = std::move(content);
  p->world = std::move(world);
  p->options = options;
  p->gl = gl;
  try {
    p->renderer = std::make_unique<Renderer>(false);
  } catch (const std::exception& e) {
    error = e.what();
    delete p;
    return false;
  }
  p->renderer->attach(*p->world);
  // Audio starts on the first gesture (browsers refuse it before); sounds already playing then
  // are picked up by the new backend.
  if (options.audio) tf_web_listen_for_audio_gesture();
  const char* c = p->options.canvas.c_str();
  emscripten_set_touchstart_callback(c, p, EM_TRUE, on_touch);
  emscripten_set_touchmove_callback(c, p, EM_TRUE, on_touch);
  emscripten_set_touchend_callback(c, p, EM_TRUE, on_touch);
  emscripten_set_touchcancel_callback(c, p, EM_TRUE, on_touch);
  emscripten_set_mousedown_callback(c, p, EM_TRUE, on_mouse);
  emscripten_set_mousemove_callback(c, p, EM_TRUE, on_mouse);
  emscripten_set_visibilitychange_callback(p, EM_TRUE, on_visibility);
  emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, p, EM_TRUE, on_key);
  emscripten_set_webglcontextlost_callback(c, p, EM_TRUE, on_context_lost);
  emscripten_set_webglcontextrestored_callback(c, p, EM_TRUE, on_context_restored);
  p->last_ms = emscripten_get_now();
  g_page = p;
  tf_web_listen_to_page();
  // The browser calls run_frame once per display refresh (requestAnimationFrame).
  emscripten_set_main_loop_arg(run_frame, p, 0, 0);
  return true;
}

World* web_page_world() { return g_page ? g_page->world.get() : nullptr; }

WebFrameStats web_frame_stats(bool reset) {
  WebFrameStats s;
  if (!g_page) return s;
  s.work_ms = g_page->stats.work_ms();
  s.draw_ms = g_page->stats.draw_ms();
  s.frames = g_page->stats.frames();
  if (reset) g_page->stats.reset();
  return s;
}

}  // namespace tf

// The page's gesture hook: attaches the audio backend on the first gesture and resumes its
// context; 1 once audio runs (the listeners then go away).
extern "C" EMSCRIPTEN_KEEPALIVE int tf_web_audio_gesture() {
  tf::Page* p = tf::g_page;
  if (!p || !p->options.audio || p->world->suspended()) return 0;
  if (!p->audio_on) {
    p->audio_on = true;
    p->world->set_audio(tf::make_audio_backend());
  }
  return tf_web_resume_audio();
}

// The page is hidden or going (web/prefs.js): the store's changes are handed to IndexedDB now
// rather than at the end of a frame that may never come.
extern "C" EMSCRIPTEN_KEEPALIVE void tf_web_commit_prefs() {
  if (tf::Page* p = tf::g_page) p->world->prefs().commit();
}

// The page's hint for a phone held sideways is shown (1) or gone (0).
extern "C" EMSCRIPTEN_KEEPALIVE void tf_web_set_sideways(int sideways) {
  if (tf::Page* p = tf::g_page) {
    p->sideways = sideways != 0;
    tf::update_suspended(*p);
  }
}

// The browser's back button went back over the game's history entry.
extern "C" EMSCRIPTEN_KEEPALIVE void tf_web_back() {
  tf::Page* p = tf::g_page;
  if (p && p->options.on_key && !p->world->suspended())
    p->options.on_key(*p->world, tf::KeyAction::Back);
}

// 1 while the page should hold a screen wake lock.
extern "C" EMSCRIPTEN_KEEPALIVE int tf_web_keep_awake() {
  tf::Page* p = tf::g_page;
  return p && p->options.keep_awake && p->options.keep_awake(*p->world) ? 1 : 0;
}
