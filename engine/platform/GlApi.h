#pragma once
// The OpenGL API the renderer is written against: OpenGL 3.3 core through libepoxy on the desktop,
// OpenGL ES 3.0 (WebGL 2) in the browser build. The renderer keeps to their common part.
#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif

#include <string>

namespace lapline {

// True when the current context is OpenGL ES (WebGL 2 in a browser), read from GL_VERSION.
bool GlContextIsEs();

// The first lines of every shader for the current context: "#version 330 core" on desktop GL,
// "#version 300 es" with default precisions on OpenGL ES, so one shader source serves both.
const std::string& GlShaderPrelude();

}  // namespace lapline
