#pragma once

namespace lapline {

// The GLSL 3.30 sources (without their #version line) of the OpenGL back end's programs.
struct GlShaders {
    static const char* const kMeshVertex;
    static const char* const kMeshFragment;
    static const char* const kSkyVertex;
    static const char* const kSkyFragment;
    static const char* const kUIVertex;
    static const char* const kUIFragment;
};

}  // namespace lapline
