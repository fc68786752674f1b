#pragma once

namespace lapline {

// The platform a build runs on, with the identifiers authored data uses for them (store entries
// of the rating configuration name Android as 11 and iPhone as 8).
enum class RuntimePlatform : int {
    OSXPlayer = 1,
    WindowsPlayer = 2,
    IPhonePlayer = 8,
    Android = 11,
    LinuxPlayer = 13,
    WebGLPlayer = 17,
};

// The platform of this build.
constexpr RuntimePlatform CurrentRuntimePlatform() {
#if defined(__EMSCRIPTEN__)
    return RuntimePlatform::WebGLPlayer;
#elif defined(__ANDROID__)
    return RuntimePlatform::Android;
#elif defined(__APPLE__)
    return RuntimePlatform::OSXPlayer;
#elif defined(_WIN32)
    return RuntimePlatform::WindowsPlayer;
#else
    return RuntimePlatform::LinuxPlayer;
#endif
}

}  // namespace lapline
