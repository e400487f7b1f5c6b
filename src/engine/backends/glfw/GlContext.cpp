/*
 * Opens GLFW windows that carry an OpenGL ES 3.0 context and wraps a hidden one in an owning
 * object. GLFW is acquired first, then the window is made; the destructor undoes this in reverse,
 * so a successful acquire is matched by one release. The window function leaves its context
 * current on the calling thread.
 */
#include "engine/render/GlContext.h"

#include <GLFW/glfw3.h>

#include "GlfwLibrary.h"

#if defined(__SANITIZE_ADDRESS__)
#define TF_KEEP_GL_MODULES 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TF_KEEP_GL_MODULES 1
#endif
#endif

#ifdef TF_KEEP_GL_MODULES
#include <dlfcn.h>
#include <link.h>
#endif

namespace tf {

namespace render {

#ifdef TF_KEEP_GL_MODULES
// Mesa's drivers are unloaded at exit and then show as leaks: keep every loaded module.
static void keep_loaded_modules() {
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void*) {
        // The main program reports an empty name and is skipped. RTLD_NOLOAD loads nothing new: it
        // finds the module already in memory and adds the no-unload flag, so the returned handle
        // can be dropped.
        if (info->dlpi_name && info->dlpi_name[0])
          dlopen(info->dlpi_name, RTLD_NOLOAD | RTLD_NODELETE | RTLD_LAZY);
        return 0;
      },
      nullptr);
}
#else
static void keep_loaded_modules() {}
#endif

GLFWwindow* create_gl_window(int w, int h, const char* title, bool visible, bool resizable,
                             GLFWmonitor* monitor, std::string& error) {
  GLFWwindow* win = nullptr;
  // The native context API first (GLX on X11), then EGL.
  for (int api : {GLFW_NATIVE_CONTEXT_API, GLFW_EGL_CONTEXT_API}) {
    // Hints stay set between windows, so each attempt starts from the defaults.
    glfwDefaultWindowHints();
    glfwWindowHint(GLFW_CLIENT_API, GLFW_OPENGL_ES_API);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 0);
    glfwWindowHint(GLFW_CONTEXT_CREATION_API, api);
    glfwWindowHint(GLFW_VISIBLE, visible ? GLFW_TRUE : GLFW_FALSE);
    glfwWindowHint(GLFW_RESIZABLE, resizable ? GLFW_TRUE : GLFW_FALSE);
    glfwWindowHint(GLFW_DEPTH_BITS, 0);
    glfwWindowHint(GLFW_STENCIL_BITS, 0);
    glfwWindowHint(GLFW_ALPHA_BITS, 8);
    win = glfwCreateWindow(w, h, title, monitor, nullptr);
    if (win) break;
  }
  if (!win) {
    const char* d = nullptr;
    // Gives the last error GLFW recorded, or leaves `d` null when there is none.
    glfwGetError(&d);
    error = std::string("no OpenGL ES 3.0 context: ") + (d ? d : "unknown error");
    return nullptr;
  }
  glfwMakeContextCurrent(win);
  // Runs after the context exists, because the driver's modules are loaded by then.
  keep_loaded_modules();
  return win;
}

}  // namespace render

std::unique_ptr<GlContext> GlContext::create_hidden(std::string& error) {
  if (!render::glfw_acquire(error)) return nullptr;
  GLFWwindow* w =
      render::create_gl_window(64, 64, "tapflight offscreen", false, false, nullptr, error);
  if (!w) {
    render::glfw_release();
    return nullptr;
  }
  std::unique_ptr<GlContext> c(new GlContext());
  c->window_ = w;
  return c;
}

GlContext::~GlContext() {
  if (window_) {
    // The window goes first: the release may terminate GLFW.
    glfwDestroyWindow(static_cast<GLFWwindow*>(window_));
    render::glfw_release();
  }
}

void GlContext::make_current() { glfwMakeContextCurrent(static_cast<GLFWwindow*>(window_)); }

}  // namespace tf
