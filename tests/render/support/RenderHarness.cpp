/*
 * Gives the render tests a renderer, content and picture helpers. The first request for the
 * renderer finds or starts a display, opens a hidden context on it and builds the renderer; later
 * requests reuse that result, or the reason it failed. The helpers then drive a world through that
 * renderer and read pixels back, which tests probe by UI object name or save to the output
 * directory.
 */
#include "support/RenderHarness.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>

#include "engine/Engine.h"
#include "engine/render/GlContext.h"
#include "engine/ui/Ui.h"
#include "engine/world/SceneBuilder.h"
#include "game/GameTypes.h"

namespace tf::test {

namespace {

// Xvfb started for this test program; stopped when the program ends.
class Display {
 public:
  ~Display() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
  }
  bool ensure(std::string& why) {
    const char* d = std::getenv("DISPLAY");
    if (d && *d) return true;
    // Reached again only while DISPLAY is still unset, so a failed start is reported from why_ and
    // not retried.
    if (tried_) {
      why = why_;
      return pid_ > 0;
    }
    tried_ = true;
    int fds[2];
    if (pipe(fds) != 0) return fail("pipe failed", why);
    pid_t pid = fork();
    if (pid < 0) return fail("fork failed", why);
    if (pid == 0) {
      close(fds[0]);
      int null = open("/dev/null", O_RDWR);
      if (null >= 0) {
        dup2(null, 1);
        dup2(null, 2);
      }
      // The write end of the pipe stays open across exec, so its number can be passed on the
      // command line.
      std::string fd = std::to_string(fds[1]);
      // Xvfb picks a free display number itself and writes it to the descriptor.
      execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "-nolisten",
             "tcp", static_cast<char*>(nullptr));
      _exit(127);
    }
    // With the parent's copy closed, a child that exits without writing gives end of file at once,
    // not a wait for the 10 s poll timeout.
    close(fds[1]);
    pid_ = pid;
    std::string num;
    pollfd p{fds[0], POLLIN, 0};
    char c;
    while (poll(&p, 1, 10000) > 0 && read(fds[0], &c, 1) == 1 && c != '\n') num += c;
    close(fds[0]);
    if (num.empty()) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
      pid_ = -1;
      return fail("DISPLAY is unset and Xvfb could not be started", why);
    }
    // A reply of "99" and a newline becomes ":99". Setting it here lets later calls return at the
    // first check.
    setenv("DISPLAY", (":" + num).c_str(), 1);
    return true;
  }

 private:
  bool fail(const char* what, std::string& why) {
    why_ = why = what;
    return false;
  }
  pid_t pid_ = -1;
  bool tried_ = false;
  std::string why_;
};

// Members are destroyed in reverse order: the renderer goes while its context exists, and the
// context while the display still runs.
struct Gl {
  Display display;  // destroyed last
  std::unique_ptr<GlContext> context;
  std::unique_ptr<Renderer> renderer;
  std::string why;
  bool tried = false;
};

Gl& gl() {
  static Gl g;
  return g;
}

}  // namespace

Renderer* gl_renderer(std::string& why) {
  Gl& g = gl();
  if (!g.tried) {
    g.tried = true;
    if (g.display.ensure(g.why)) {
      g.context = GlContext::create_hidden(g.why);
      if (g.context) {
        try {
          g.renderer = std::make_unique<Renderer>(true);
          g.renderer->set_check_errors(true);
        } catch (const std::exception& e) {
          g.why = e.what();
        }
      }
    }
  }
  // Done on every call, not just the first, so the caller draws in this context whichever was
  // current before.
  if (g.context) g.context->make_current();
  why = g.why;
  return g.renderer.get();
}

Content& game_render_content() {
  static Content c(TF_GAME_CONTENT_DIR, all_types());
  return c;
}

Content& render_content() {
  static Registry reg;
  // The comma expression fills the registry exactly once, before the content below is built with
  // it.
  static bool registered = (register_engine_types(reg), true);
  (void)registered;
  static Content c(TF_RENDER_TEST_CONTENT, reg);
  return c;
}

RenderWorld::RenderWorld() {
  attach_content(world, render_content());
  // A world error becomes an exception, so it cannot pass unnoticed in a test.
  world.set_error_sink([](const std::string& e) { throw std::runtime_error(e); });
}

Pixels RenderWorld::draw(Renderer& r, int w, int h) {
  world.input().set_screen_size(static_cast<float>(w), static_cast<float>(h));
  r.draw(world, w, h);
  return r.read_pixels();
}

Pixels play_and_draw(Renderer& r, World& world, int frames, int w, int h) {
  world.input().set_screen_size(static_cast<float>(w), static_cast<float>(h));
  r.attach(world);
  for (int i = 0; i < frames; ++i) {
    world.frame(1.0 / 60.0);
    r.advance(world, 1.0 / 60.0);
  }
  r.draw(world, w, h);
  Pixels p = r.read_pixels();
  r.detach(world);
  return p;
}

std::array<uint8_t, 4> ui_pixel(const Pixels& p, World& world, const char* name, float fx,
                                float fy) {
  Object* o = world.find(name);
  RectTransform* rt = o ? o->get<RectTransform>() : nullptr;
  EXPECT_NE(rt, nullptr) << name << " is not a UI object";
  // EXPECT_NE records the failure but does not return, so the null must be caught here.
  if (!rt) return {0, 0, 0, 0};
  auto r = rt->screen_rect(static_cast<float>(p.width), static_cast<float>(p.height));
  // A rectangle at x 100, 200 wide, with fx 0.5 gives column 200; fractions of a pixel are cut
  // off.
  return p.at(static_cast<int>(r.x + r.w * fx), static_cast<int>(r.y + r.h * fy));
}

std::string output_path(const std::string& file) {
  std::filesystem::create_directories(TF_RENDER_TEST_OUT);
  return std::string(TF_RENDER_TEST_OUT) + "/" + file;
}

}  // namespace tf::test
