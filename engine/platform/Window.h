#pragma once
#include <memory>
#include <string>

#include <glm/vec2.hpp>

#include "engine/platform/WindowEvent.h"

namespace lapline {

// The game's window with its OpenGL 3.3 core context (vsync off), and the pump that turns the
// system's events into WindowEvents. Offscreen mode renders without showing anything: through
// SDL's offscreen driver (EGL, no X server needed) when there is no display, or a hidden window
// otherwise. The context is current on the creating thread.
class Window {
public:
    enum class Mode { Visible, Offscreen };
    struct Options {
        std::string title = "Lapline";
        int width = 540;  // portrait by default
        int height = 960;
        Mode mode = Mode::Visible;
        bool resizable = true;
        // A visible window's size is scaled down, keeping its shape, when the display's usable
        // area is smaller (offscreen drawing keeps the size asked).
        bool fitToDisplay = true;
        // A visible window covers the whole display at its own resolution (the size above is
        // then not used); offscreen drawing ignores it.
        bool fullscreen = false;
    };

    // `wanted` scaled down, keeping its aspect, to fit inside `usable`; unchanged if it fits.
    static glm::ivec2 FitInside(glm::ivec2 wanted, glm::ivec2 usable);
    // A pointer position in window coordinates (origin top-left) as drawable pixels with the
    // origin at the bottom-left, naming the centre of the pixel under it: on a high-DPI display
    // the drawable has more pixels than the window has coordinates.
    static glm::vec2 ToDrawablePixels(int x, int y, glm::ivec2 windowSize, glm::ivec2 drawableSize);

    // Null, with the reason logged, when no window or no 3.3 core context can be had.
    static std::unique_ptr<Window> Create(const Options& options);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // The next pending event; false when there is none left.
    bool PollEvent(WindowEvent& out);
    void SwapBuffers();
    void MakeCurrent();
    void SetTitle(const std::string& title);

    Mode mode() const;
    // Size in the system's window coordinates, and of the GL drawable in pixels (differ on HiDPI).
    glm::ivec2 size() const;
    glm::ivec2 drawableSize() const;
    // The SDL video driver in use ("x11", "offscreen", ...), for logs and tests.
    std::string videoDriver() const;

private:
    struct Impl;
    explicit Window(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace lapline
