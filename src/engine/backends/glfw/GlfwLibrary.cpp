/*
 * Counts the users of GLFW so that the first starts it and the last stops it; each successful
 * acquire needs exactly one release.
 */
#include "GlfwLibrary.h"

#include <GLFW/glfw3.h>

namespace tf::render {

namespace {
int g_users = 0;
}

bool glfw_acquire(std::string& error) {
  if (g_users == 0) {
    glfwSetErrorCallback(nullptr);
    if (!glfwInit()) {
      const char* d = nullptr;
      glfwGetError(&d);
      error = std::string("cannot start GLFW: ") + (d ? d : "no display");
      return false;
    }
  }
  // Reached only on success, so a failed start leaves the count at 0 and the next call tries
  // again.
  ++g_users;
  return true;
}

void glfw_release() {
  if (g_users > 0 && --g_users == 0) glfwTerminate();
}

}  // namespace tf::render
