/*
 * Creates an SDL window with an OpenGL context and translates SDL's event queue into the engine's
 * events. Creation runs in a fixed order: video driver, context attributes, window size, window,
 * context, then a version check that needs the context to be current. Each stage is recorded in
 * Impl as it succeeds, so an early return releases just what was made. Afterwards the caller
 * drains PollEvent, which converts positions to drawable pixels using the sizes at that moment,
 * and presents frames with SwapBuffers.
 */
#include "engine/platform/Window.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include <SDL.h>
#ifdef __EMSCRIPTEN__
#include <emscripten/html5.h>
#endif

#include "engine/platform/GlApi.h"

#include "engine/core/Log.h"
#include "engine/input/GamepadEvents.h"

namespace lapline {

// Owns the SDL objects. The null and false defaults mean "not made yet", which lets a
// half-finished Create simply drop it.
struct Window::Impl {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    Mode mode = Mode::Visible;
    bool videoInitialised = false;

    // Releases in reverse order of creation: the context belongs to the window, and both need the
    // video subsystem. SDL counts subsystem starts, so the quit must match a successful init.
    ~Impl() {
        if (context) SDL_GL_DeleteContext(context);
        if (window) SDL_DestroyWindow(window);
        if (videoInitialised) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
};

namespace {

// A variable that is set but empty counts as no display.
bool HasDisplay() {
    const char* x = std::getenv("DISPLAY");
    const char* wl = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (wl && *wl);
}

// Letters and digits are mapped by offset, so Key must keep A to Z and Digit0 to Digit9 contiguous
// and in order, as SDL's key codes are. SDLK_c, for example, is two past SDLK_a and becomes Key::A
// + 2, which is Key::C.
Key TranslateKey(SDL_Keycode k) {
    if (k >= SDLK_a && k <= SDLK_z) return static_cast<Key>(static_cast<int>(Key::A) + (k - SDLK_a));
    if (k >= SDLK_0 && k <= SDLK_9) {
        return static_cast<Key>(static_cast<int>(Key::Digit0) + (k - SDLK_0));
    }
    switch (k) {
        case SDLK_ESCAPE:
        case SDLK_AC_BACK: return Key::Escape;
        case SDLK_SPACE: return Key::Space;
        case SDLK_BACKSPACE: return Key::Backspace;
        case SDLK_RETURN:
        // The keypad's Enter is folded into the main one, so callers test a single key.
        case SDLK_KP_ENTER: return Key::Enter;
        case SDLK_LEFT: return Key::Left;
        case SDLK_RIGHT: return Key::Right;
        case SDLK_UP: return Key::Up;
        case SDLK_DOWN: return Key::Down;
        default: return Key::Unknown;
    }
}

}  // namespace

std::unique_ptr<Window> Window::Create(const Options& options) {
    auto impl = std::make_unique<Impl>();
    impl->mode = options.mode;

    // Without a display the offscreen driver still gives a full GL context through EGL. The hint
    // only picks the driver when the user has not chosen one, and is put back afterwards.
    const bool useOffscreenDriver =
        options.mode == Mode::Offscreen && !HasDisplay() && !std::getenv("SDL_VIDEODRIVER");
    // Copied into a string because SDL may free the hint's text once the hint is set again.
    std::string previousHint;
    if (const char* h = SDL_GetHint(SDL_HINT_VIDEODRIVER)) previousHint = h;
    if (useOffscreenDriver) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    const int initResult = SDL_InitSubSystem(SDL_INIT_VIDEO);
    // Restored before the result is checked, so a failed start also leaves the hint as it was. A
    // null value stands for a hint that had no text before.
    if (useOffscreenDriver) SDL_SetHint(SDL_HINT_VIDEODRIVER, previousHint.empty() ? nullptr : previousHint.c_str());
    if (initResult != 0) {
        Log::Error(std::string("Window: cannot start video: ") + SDL_GetError());
        return nullptr;
    }
    impl->videoInitialised = true;

    // GL attributes are global to SDL and are read when the window and context are created.
    // Resetting them drops settings left by an earlier window, and the new ones must all be in
    // place before SDL_CreateWindow.
    SDL_GL_ResetAttributes();
#ifdef __EMSCRIPTEN__
    // WebGL 2 is OpenGL ES 3.0.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
#else
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, SDL_GL_CONTEXT_FORWARD_COMPATIBLE_FLAG);
#endif
    // The sizes that follow are minimums: SDL may choose a format with more bits.
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (options.fullscreen && options.mode == Mode::Visible) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    // Offscreen mode stays hidden even when a real display is in use.
    flags |= options.mode == Mode::Offscreen ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    glm::ivec2 size(options.width, options.height);
    // Only a window someone sees is fitted to a display: offscreen pictures keep the size asked.
    const std::string videoDriver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    const bool realDisplay = options.mode == Mode::Visible && videoDriver != "offscreen" && videoDriver != "dummy";
    SDL_Rect usable{};
    // Usable bounds leave out areas such as a task bar. If the query fails or reports an empty
    // area, the requested size stands.
    if (options.fitToDisplay && realDisplay && SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 &&
        usable.h > 0)
        size = FitInside(size, {usable.w, usable.h});
    // Full screen, the window is made at the display's size: without a window manager to resize
    // it (a bare X server), it would otherwise keep its windowed size while SDL reports the
    // display's, and draw into a corner.
    SDL_Rect display{};
    // Runs after the fitting step so that the full display size replaces the fitted one.
    if (options.fullscreen && realDisplay && SDL_GetDisplayBounds(0, &display) == 0 && display.w > 0 && display.h > 0)
        size = {display.w, display.h};
#ifdef __EMSCRIPTEN__
    // In a page the window is the canvas, which the page's style sizes to the screen: start at
    // that size (SDL follows later resizes of a resizable window, at the device pixel ratio).
    double cssWidth = 0, cssHeight = 0;
    // Replaces any size worked out above. The size is in CSS pixels, and a canvas not yet laid
    // out, below 1 in either direction, is ignored.
    if (emscripten_get_element_css_size("#canvas", &cssWidth, &cssHeight) == EMSCRIPTEN_RESULT_SUCCESS &&
        cssWidth >= 1 && cssHeight >= 1)
        size = {int(cssWidth), int(cssHeight)};
#endif
    // From here on, returning null destroys impl, which also closes whatever has been opened so
    // far.
    impl->window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                    size.x, size.y, flags);
    if (!impl->window) {
        Log::Error(std::string("Window: cannot create the window: ") + SDL_GetError());
        return nullptr;
    }
    impl->context = SDL_GL_CreateContext(impl->window);
    if (!impl->context) {
        Log::Error(std::string("Window: cannot create an OpenGL 3.3 core context: ") + SDL_GetError());
        return nullptr;
    }
    // The version queries below read the current context, so this has to succeed first.
    if (SDL_GL_MakeCurrent(impl->window, impl->context) != 0) {
        Log::Error(std::string("Window: cannot make the OpenGL context current: ") + SDL_GetError());
        return nullptr;
    }
#ifdef __EMSCRIPTEN__
    if (!GlContextIsEs()) {
        Log::Error("Window: WebGL 2 is not available");
        return nullptr;
    }
#else
    // epoxy reports the version as ten times the major number plus the minor, so 33 means 3.3. The
    // second test turns down an OpenGL ES context whatever its number.
    if (epoxy_gl_version() < 33 || !epoxy_is_desktop_gl()) {
        Log::Error("Window: OpenGL 3.3 core is not available (got version " +
                   std::to_string(epoxy_gl_version()) + ")");
        return nullptr;
    }
#endif
    // Frame pacing is the engine's job, and headless runs must not wait for a display.
    SDL_GL_SetSwapInterval(0);
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    // A visible window without a display is still returned, so the program keeps running and the
    // log explains the missing picture.
    if (options.mode == Mode::Visible && (driver == "offscreen" || driver == "dummy")) {
        // SDL falls back to drawing offscreen when there is no display: say so, it shows nothing.
        Log::Warning("Window: no display available; drawing offscreen (video driver \"" + driver + "\"), nothing is shown");
    }
    // The constructor is private, so std::make_unique cannot call it.
    return std::unique_ptr<Window>(new Window(std::move(impl)));
}

// The smaller of the two ratios is used for both sides, so neither overflows. For 540x960 inside
// 1280x720 the ratios are about 2.37 and 0.75, giving 405x720. Sizes are rounded down but kept at
// 1 or more, because a very thin shape could otherwise shrink to zero.
glm::ivec2 Window::FitInside(glm::ivec2 wanted, glm::ivec2 usable) {
    if (wanted.x <= usable.x && wanted.y <= usable.y) return wanted;
    const double scale = std::min(double(usable.x) / wanted.x, double(usable.y) / wanted.y);
    return {std::max(1, int(wanted.x * scale)), std::max(1, int(wanted.y * scale))};
}

// With a 100x50 window and a 200x100 drawable both scales are 2, so the top-left position (0, 0)
// becomes (0.5 * 2, 49.5 * 2) = (1, 99). A window side of zero uses scale 1 instead of dividing by
// it.
glm::vec2 Window::ToDrawablePixels(int x, int y, glm::ivec2 windowSize, glm::ivec2 drawableSize) {
    const glm::vec2 scale(windowSize.x > 0 ? float(drawableSize.x) / float(windowSize.x) : 1.f,
                          windowSize.y > 0 ? float(drawableSize.y) / float(windowSize.y) : 1.f);
    // The centre of the window coordinate's cell, y flipped to go up.
    return {(float(x) + 0.5f) * scale.x, (float(windowSize.y - y) - 0.5f) * scale.y};
}

Window::Window(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

// Defined here because destroying the unique_ptr needs the complete Impl, which the header only
// declares.
Window::~Window() = default;

// Events with no counterpart in the engine are skipped inside the loop, so false means the queue
// is empty and not merely that one event was ignored.
bool Window::PollEvent(WindowEvent& out) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        // Cleared for each SDL event, so no field survives from the caller's last event or from a
        // skipped one.
        out = WindowEvent{};
        // Both sizes are read again for each event, so positions after a resize use the new scale.
        const glm::ivec2 win = size();
        const glm::ivec2 px = drawableSize();
        auto toPixels = [&](int x, int y) { return ToDrawablePixels(x, y, win, px); };
        switch (e.type) {
            case SDL_QUIT:
                out.type = WindowEvent::Type::Quit;
                return true;
            // Phones report leaving and returning to the app this way; sharing the window's
            // minimise and restore types lets callers handle both alike.
            case SDL_APP_DIDENTERBACKGROUND:
                out.type = WindowEvent::Type::Minimised;
                return true;
            case SDL_APP_DIDENTERFOREGROUND:
                out.type = WindowEvent::Type::Restored;
                return true;
            case SDL_WINDOWEVENT:
                switch (e.window.event) {
                    // SDL sends this for resizes by the user and by program calls alike. The
                    // event's own numbers are window coordinates, so the drawable size is reported
                    // instead.
                    case SDL_WINDOWEVENT_SIZE_CHANGED:
                        out.type = WindowEvent::Type::Resized;
                        out.size = px;
                        return true;
                    case SDL_WINDOWEVENT_FOCUS_LOST: out.type = WindowEvent::Type::FocusLost; return true;
                    case SDL_WINDOWEVENT_FOCUS_GAINED: out.type = WindowEvent::Type::FocusGained; return true;
                    case SDL_WINDOWEVENT_MINIMIZED: out.type = WindowEvent::Type::Minimised; return true;
                    case SDL_WINDOWEVENT_RESTORED: out.type = WindowEvent::Type::Restored; return true;
                    default: break;
                }
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                out.type = e.type == SDL_MOUSEBUTTONDOWN ? WindowEvent::Type::MouseDown : WindowEvent::Type::MouseUp;
                // SDL counts buttons from 1 (left, middle, right), the engine from 0.
                out.button = int(e.button.button) - 1;
                // SDL marks mouse events it makes from touches with this id, which lets callers
                // avoid handling one touch twice.
                out.fromTouch = e.button.which == SDL_TOUCH_MOUSEID;
                out.position = toPixels(e.button.x, e.button.y);
                return true;
            case SDL_MOUSEMOTION:
                out.type = WindowEvent::Type::MouseMotion;
                out.fromTouch = e.motion.which == SDL_TOUCH_MOUSEID;
                out.position = toPixels(e.motion.x, e.motion.y);
                return true;
            case SDL_FINGERDOWN:
            case SDL_FINGERUP:
            case SDL_FINGERMOTION:
                out.type = e.type == SDL_FINGERDOWN ? WindowEvent::Type::FingerDown
                           : e.type == SDL_FINGERUP ? WindowEvent::Type::FingerUp
                                                    : WindowEvent::Type::FingerMotion;
                out.fingerId = static_cast<std::int64_t>(e.tfinger.fingerId);
                // SDL measures y downwards from the top. A finger at (0.5, 0.25) becomes (0.5,
                // 0.75), which is pixel (270, 720) in a 540x960 drawable.
                out.normalized = glm::vec2(e.tfinger.x, 1.f - e.tfinger.y);
                out.position = out.normalized * glm::vec2(px);
                return true;
            case SDL_KEYDOWN:
            case SDL_KEYUP:
                out.type = e.type == SDL_KEYDOWN ? WindowEvent::Type::KeyDown : WindowEvent::Type::KeyUp;
                // A key without a mapping is still delivered, as Key::Unknown.
                out.key = TranslateKey(e.key.keysym.sym);
                out.repeat = e.key.repeat != 0;
                return true;
            case SDL_TEXTINPUT:
                out.type = WindowEvent::Type::TextInput;
                // Copies the text out of the local SDL event, which is gone once this method
                // returns.
                out.text = e.text.text;
                return true;
            default:
                // Gamepad events are tried last; when this returns false too, the loop moves on to
                // the next event.
                if (TranslateGamepadEvent(e, out)) return true;
                break;
        }
    }
    return false;
}

void Window::SwapBuffers() { SDL_GL_SwapWindow(impl_->window); }

// Needed before drawing if another context has been made current on this thread.
void Window::MakeCurrent() { SDL_GL_MakeCurrent(impl_->window, impl_->context); }

void Window::SetTitle(const std::string& title) { SDL_SetWindowTitle(impl_->window, title.c_str()); }

Window::Mode Window::mode() const { return impl_->mode; }

glm::ivec2 Window::size() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(impl_->window, &w, &h);
    return {w, h};
}

glm::ivec2 Window::drawableSize() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(impl_->window, &w, &h);
    return {w, h};
}

std::string Window::videoDriver() const {
    const char* d = SDL_GetCurrentVideoDriver();
    // SDL returns null when video is not running, and a std::string must not be built from null.
    return d ? d : "";
}

}  // namespace lapline
