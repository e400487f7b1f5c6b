// OpenGL ES 3.0 entry points (linked directly; no loader on Linux) and small helpers.
#pragma once

#ifndef GL_GLEXT_PROTOTYPES
#define GL_GLEXT_PROTOTYPES 1
#endif
#include <GLES3/gl3.h>

#include <string>

namespace tf::render {

// Compiles and links a program from ES 3.0 vertex and fragment sources; throws
// std::runtime_error with the driver's log on failure.
GLuint build_program(const char* name, const char* vertex_src, const char* fragment_src);

}  // namespace tf::render
