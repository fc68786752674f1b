/*
 * Tells desktop GL from OpenGL ES by the context's version string and picks the matching shader
 * header.
 */
#include "engine/platform/GlApi.h"

#include <cstring>

namespace lapline {

bool GlContextIsEs() {
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    // A null version string, as when no context is current, counts as desktop.
    return version && std::strncmp(version, "OpenGL ES", 9) == 0;
}

const std::string& GlShaderPrelude() {
    static const std::string desktop = "#version 330 core\n";
    static const std::string es =
        "#version 300 es\n"
        "precision highp float;\n"
        "precision highp int;\n"
        "precision highp sampler2D;\n";
    return GlContextIsEs() ? es : desktop;
}

}  // namespace lapline
