/*
 * Runs a world in a GLFW window: each pass of the loop polls events, suspends or resumes the
 * world, hands over the input, then plays and presents one frame. GLFW calls the callbacks while
 * it polls or waits; they queue pointer events, append key actions or set flags in a WindowState
 * found through the window's user pointer, and the loop consumes these at fixed points. That state
 * lives on the stack of the running loop, so the pointer is cleared once the loop has ended.
 * Renderer, pointer and state are destroyed before the window and its context.
 */
#include "engine/render/Window.h"

#include <GLFW/glfw3.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <vector>

#include "GlfwLibrary.h"
#include "engine/audio/SoundSource.h"
#include "engine/core/World.h"
#include "engine/render/FrameStats.h"
#include "engine/render/OpenAlAudio.h"
#include "engine/render/Renderer.h"

namespace tf {

namespace {

// The left mouse button as the primary pointer.
class MousePointer : public PointerBackend {
 public:
  explicit MousePointer(GLFWwindow* w) : window_(w) {}
  // Queues left presses; releases and other buttons are dropped. The button callback carries no
  // position, so the cursor is asked for it.
  void button(int button, int action) {
    if (button != GLFW_MOUSE_BUTTON_LEFT || action != GLFW_PRESS) return;
    double x, y;
    glfwGetCursorPos(window_, &x, &y);
    queue(true, to_screen(x, y));
  }
  void moved(double x, double y) { queue(false, to_screen(x, y)); }

 private:
  // The cursor is in window coordinates while drawing uses framebuffer pixels, and the two sizes
  // differ on high-density displays. Both are read at each call, so a resize needs no bookkeeping
  // here.
  Vec2 to_screen(double x, double y) const {
    int ww, wh, fw, fh;
    glfwGetWindowSize(window_, &ww, &wh);
    glfwGetFramebufferSize(window_, &fw, &fh);
    return window_to_screen(x, y, ww, wh, fw, fh);
  }
  GLFWwindow* window_;
};

struct WindowState {
  MousePointer* mouse = nullptr;
  std::vector<KeyAction> keys;  // key actions since the last frame, in order
  bool focused = true;
  bool iconified = false;
  // Set by the focus and iconify callbacks and cleared by the loop, which compares the world's
  // suspension with the window's state just when this is set.
  bool changed = false;
};

Key key_of(int glfw_key) {
  switch (glfw_key) {
    case GLFW_KEY_ESCAPE:
      return Key::Escape;
    case GLFW_KEY_P:
      return Key::P;
    case GLFW_KEY_SPACE:
      return Key::Space;
    case GLFW_KEY_ENTER:
    case GLFW_KEY_KP_ENTER:
      return Key::Enter;
    case GLFW_KEY_LEFT:
      return Key::Left;
    case GLFW_KEY_RIGHT:
      return Key::Right;
    case GLFW_KEY_BACKSPACE:  // the desktop's stand-in for a phone's back button
      return Key::Back;
    default:
      return Key::Other;
  }
}

// The window's state, or a spare one once the loop has let go of the window.
WindowState& state(GLFWwindow* w) {
  // Its `mouse` is null, so pointer callbacks that land here do nothing, and keys or flags written
  // to it never reach a world.
  static WindowState detached;
  auto* s = static_cast<WindowState*>(glfwGetWindowUserPointer(w));
  return s ? *s : detached;
}

// Writes one frame time (ms) a line to `path` and prints the first frame's (the window's and
// the scene's start-up) and the percentiles of the others; false (said on stderr) when the
// file cannot be written.
bool write_frame_times(const std::string& path, const std::vector<double>& ms) {
  std::FILE* f = std::fopen(path.c_str(), "w");
  if (!f) {
    std::fprintf(stderr, "tapflight: cannot write %s\n", path.c_str());
    return false;
  }
  for (double v : ms) std::fprintf(f, "%.3f\n", v);
  // Buffered output may reach the disk only at the close, so a full disk can first show here.
  bool ok = std::fclose(f) == 0;
  if (!ok) std::fprintf(stderr, "tapflight: cannot write %s\n", path.c_str());
  if (ms.empty()) return ok;
  // The first frame is left out because its start-up time would distort the percentiles. The early
  // return above guarantees that begin() + 1 is valid.
  std::vector<double> rest(ms.begin() + 1, ms.end());
  std::sort(rest.begin(), rest.end());
  // Nearest rank: the smallest time that at least p of the frames do not exceed.
  auto pct = [&](double p) {
    if (rest.empty()) return 0.0;
    // With 10 frames, p = 0.5 gives rank 5, index 4, and p = 0.95 gives ceil(9.5) = 10, index 9,
    // the slowest. The clamp keeps the rank within 1 and the frame count.
    auto rank = static_cast<std::size_t>(std::ceil(p * static_cast<double>(rest.size())));
    return rest[std::clamp<std::size_t>(rank, 1, rest.size()) - 1];
  };
  std::printf(
      "frame times: first %.2f ms, then p50 %.2f ms, p95 %.2f ms, p99 %.2f ms, max %.2f ms "
      "over %zu frames\n",
      ms.front(), pct(0.5), pct(0.95), pct(0.99), rest.empty() ? 0.0 : rest.back(), rest.size());
  return ok;
}

}  // namespace

int run_window(World& world, const WindowOptions& o) {
  std::string err;
  if (!render::glfw_acquire(err)) {
    std::fprintf(stderr, "tapflight: %s\n", err.c_str());
    return 1;
  }
  GLFWmonitor* monitor = o.fullscreen ? glfwGetPrimaryMonitor() : nullptr;
  int ww = o.width, wh = o.height;
  if (monitor)
    if (const GLFWvidmode* m = glfwGetVideoMode(monitor)) {
      // Full screen takes the monitor's current mode, so the requested size is ignored and the
      // display does not switch resolution.
      ww = m->width;
      wh = m->height;
    }
  GLFWwindow* win = render::create_gl_window(ww, wh, "Tapflight", !o.hidden, true, monitor, err);
  if (!win) {
    std::fprintf(stderr, "tapflight: %s\n", err.c_str());
    render::glfw_release();
    return 1;
  }
  // Acts on the current context, which create_gl_window has just set.
  glfwSwapInterval(o.vsync ? 1 : 0);
  int rc = 0;
  // The block's scope matters: the renderer is destroyed at its end, while the window's context
  // still exists.
  try {
    Renderer renderer(false);
    renderer.attach(world);
    if (o.audio) world.set_audio(make_audio_backend());
    MousePointer mouse(win);
    WindowState st;
    st.mouse = &mouse;
    glfwSetWindowUserPointer(win, &st);
    glfwSetMouseButtonCallback(win, [](GLFWwindow* w, int b, int action, int) {
      if (MousePointer* m = state(w).mouse) m->button(b, action);
    });
    glfwSetCursorPosCallback(win, [](GLFWwindow* w, double x, double y) {
      if (MousePointer* m = state(w).mouse) m->moved(x, y);
    });
    glfwSetKeyCallback(win, [](GLFWwindow* w, int key, int, int action, int mods) {
      // Key repeats and releases are ignored, and so are combinations with Ctrl, Alt or Super;
      // Shift is let through.
      if (action != GLFW_PRESS || (mods & (GLFW_MOD_CONTROL | GLFW_MOD_ALT | GLFW_MOD_SUPER)))
        return;
      KeyAction a = key_action(key_of(key));
      if (a != KeyAction::None) state(w).keys.push_back(a);
    });
    glfwSetWindowFocusCallback(win, [](GLFWwindow* w, int f) {
      state(w).focused = f != 0;
      state(w).changed = true;
    });
    glfwSetWindowIconifyCallback(win, [](GLFWwindow* w, int i) {
      state(w).iconified = i != 0;
      state(w).changed = true;
    });

    // With a screenshot or frame stats, frames advance by exactly 1/60 s so the picture and the
    // work per frame depend only on the frame count.
    const bool fixed_dt = !o.screenshot.empty() || o.frame_stats || !o.frame_times.empty();
    const int shot_frame = o.frames > 0 ? o.frames : 1;
    double last = glfwGetTime();
    int frame = 0;
    FrameStats stats;
    std::vector<double> frame_ms;
    auto frame_start = FrameStats::Clock::now();
    while (!glfwWindowShouldClose(win)) {
      glfwPollEvents();
      if (st.changed) {
        st.changed = false;
        bool suspend = !st.focused || st.iconified;
        if (suspend != world.suspended()) {
          world.set_suspended(suspend);
          world.audio().sync(world);  // frames do nothing while suspended: pause the sound now
          // Restarts the clock, so the time before the change is not counted in the next frame's
          // step.
          last = glfwGetTime();
        }
      }
      int fw = 0, fh = 0;
      glfwGetFramebufferSize(win, &fw, &fh);
      // A minimised window can have an empty framebuffer. Nothing is drawn and the frame is not
      // counted; the wait keeps the loop from spinning, and keys stay queued.
      if (fw <= 0 || fh <= 0) {
        glfwWaitEventsTimeout(0.1);
        continue;
      }
      // Set before the pointer events are delivered, so they meet the current size.
      world.input().set_screen_size(static_cast<float>(fw), static_cast<float>(fh));
      mouse.deliver(world);
      if (o.on_key && !world.suspended())
        for (KeyAction a : st.keys) o.on_key(world, a);
      // Cleared even when suspended or without a handler, so keys pressed meanwhile do not fire on
      // resume.
      st.keys.clear();
      double now = glfwGetTime();
      // The clamp keeps a long stall from becoming one huge step of the world.
      double dt = fixed_dt ? 1.0 / 60 : std::clamp(now - last, 0.0, World::kMaxFrameTime);
      last = now;
      play_frame(world, renderer, stats, dt, o.before_frame, fw, fh);
      ++frame;
      if (!o.screenshot.empty() && frame == shot_frame) {
        // Read before the swap, since the back buffer's contents are undefined after it.
        Pixels p = renderer.read_pixels();
        if (p.write_png(o.screenshot)) {
          std::printf("screenshot: %s (%dx%d, frame %d)\n", o.screenshot.c_str(), p.width, p.height,
                      frame);
        } else {
          std::fprintf(stderr, "tapflight: cannot write %s\n", o.screenshot.c_str());
          rc = 1;
        }
        break;
      }
      glfwSwapBuffers(win);
      if (!o.frame_times.empty()) {
        // Taken after the swap, so a wait for vsync counts. The same instant starts the next
        // frame, which leaves no gap between entries.
        auto t = FrameStats::Clock::now();
        frame_ms.push_back(std::chrono::duration<double, std::milli>(t - frame_start).count());
        frame_start = t;
      }
      if (o.frames > 0 && frame >= o.frames) break;
      // While suspended the loop sleeps until an event or for a quarter of a second, about four
      // passes a second instead of the full rate.
      if (world.suspended()) glfwWaitEventsTimeout(0.25);
    }
    if (o.frame_stats)
      std::printf("frame stats: work %.3f ms, draw %.3f ms, %d frames\n", stats.work_ms(),
                  stats.draw_ms(), stats.frames());
    if (!o.frame_times.empty() && !write_frame_times(o.frame_times, frame_ms)) rc = 1;
    // `st` ends with this block but the window outlives it, so later callbacks must find the spare
    // state.
    glfwSetWindowUserPointer(win, nullptr);
    renderer.detach(world);
    if (o.audio) world.set_audio(nullptr);
    // The caller gets the world back running, even if the window closed while out of focus.
    world.set_suspended(false);
  } catch (const std::exception& e) {
    // The stack state is already gone here, so the pointer to it is dropped before GLFW is used
    // again.
    glfwSetWindowUserPointer(win, nullptr);
    world.set_suspended(false);
    std::fprintf(stderr, "tapflight: %s\n", e.what());
    rc = 1;
  }
  glfwDestroyWindow(win);
  render::glfw_release();
  return rc;
}

}  // namespace tf
