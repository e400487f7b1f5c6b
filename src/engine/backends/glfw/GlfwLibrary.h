// GLFW initialisation shared by every window and hidden context of the process.
#pragma once

#include <string>

struct GLFWwindow;
struct GLFWmonitor;

namespace tf::render {

// Initialises GLFW on first use; false with `error` set when there is no display.
bool glfw_acquire(std::string& error);
// Terminates GLFW when the last user releases it.
void glfw_release();
// A window with a current OpenGL ES 3.0 context; null with `error` set on failure.
GLFWwindow* create_gl_window(int w, int h, const char* title, bool visible, bool resizable,
                             GLFWmonitor* monitor, std::string& error);

}  // namespace tf::render
