#pragma once

#include <memory>
#include <string>

namespace tf {

// A hidden window with an OpenGL ES 3.0 context, current on the creating thread, for drawing
// without a visible window (tests, benchmarks, screenshots). Needs a display server.
class GlContext {
 public:
  // Null with `error` set when there is no display or no suitable context.
  static std::unique_ptr<GlContext> create_hidden(std::string& error);
  ~GlContext();
  GlContext(const GlContext&) = delete;
  GlContext& operator=(const GlContext&) = delete;
  void make_current();

 private:
  GlContext() = default;
  void* window_ = nullptr;
};

}  // namespace tf
