/*
 * Creates windows on SDL's offscreen driver and checks event translation and driver choice. The
 * environment is set before Window::Create, because SDL consults it when its video starts. The
 * first test pushes raw SDL events and polls them back in the same order; the second clears the
 * display variables and compares an offscreen window with one asked to be visible.
 */
#include <gtest/gtest.h>

#include <optional>

#include <SDL.h>

#include "engine/core/Log.h"
#include "engine/platform/ScopedEnv.h"
#include "engine/platform/Window.h"

namespace lapline {
namespace {

// System events pushed into SDL's queue come out of the pump in the engine's terms, with
// positions in pixels from the bottom-left.
TEST(Window, PumpTranslatesEventsToBottomLeftPixels) {
    ScopedEnv env;
    env.Set("SDL_VIDEODRIVER", "offscreen");
    env.Set("DISPLAY", std::nullopt);
    Window::Options o;
    o.width = 200;
    o.height = 400;
    o.mode = Window::Mode::Offscreen;
    auto window = Window::Create(o);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->videoDriver(), "offscreen");
    ASSERT_EQ(window->drawableSize(), glm::ivec2(200, 400));
    WindowEvent e;
    // Empties the queue first, so that the polls below see just the events pushed here.
    while (window->PollEvent(e)) {
    }

    SDL_Event s{};
    s.type = SDL_MOUSEBUTTONDOWN;
    // SDL numbers the right button 3, while the engine's number for it is 2. Positions are pixel
    // centres with y flipped: (0, 0) in a window 400 high becomes (0.5, 399.5).
    s.button.button = SDL_BUTTON_RIGHT;
    s.button.x = 0;
    s.button.y = 0;  // the top-left pixel
    SDL_PushEvent(&s);
    // SDL_Event is a union, so it is zeroed before each reuse to keep old fields from showing
    // through as values of the next event.
    s = SDL_Event{};
    s.type = SDL_MOUSEMOTION;
    s.motion.x = 199;
    s.motion.y = 399;  // the bottom-right pixel
    // SDL marks mouse events it makes from touches with this id, which is what sets fromTouch.
    s.motion.which = SDL_TOUCH_MOUSEID;
    SDL_PushEvent(&s);
    s = SDL_Event{};
    s.type = SDL_FINGERDOWN;
    s.tfinger.fingerId = 7;
    // SDL gives finger positions as fractions from the top-left. Here y flips to 1 − 0.1 = 0.9,
    // and the pixels are 0.25 × 200 = 50 and 0.9 × 400 = 360, with no half-pixel shift.
    s.tfinger.x = 0.25f;
    s.tfinger.y = 0.1f;
    SDL_PushEvent(&s);
    s = SDL_Event{};
    s.type = SDL_KEYDOWN;
    // The Android back key is reported as Escape.
    s.key.keysym.sym = SDLK_AC_BACK;
    SDL_PushEvent(&s);
    s = SDL_Event{};
    s.type = SDL_KEYUP;
    s.key.keysym.sym = SDLK_7;
    SDL_PushEvent(&s);
    s = SDL_Event{};
    s.type = SDL_KEYDOWN;
    s.key.keysym.sym = SDLK_q;
    s.key.repeat = 1;
    SDL_PushEvent(&s);
    s = SDL_Event{};
    s.type = SDL_QUIT;
    SDL_PushEvent(&s);

    ASSERT_TRUE(window->PollEvent(e));
    EXPECT_EQ(e.type, WindowEvent::Type::MouseDown);
    EXPECT_EQ(e.button, 2);
    EXPECT_FALSE(e.fromTouch);
    EXPECT_EQ(e.position, glm::vec2(0.5f, 399.5f));

    ASSERT_TRUE(window->PollEvent(e));
    EXPECT_EQ(e.type, WindowEvent::Type::MouseMotion);
    EXPECT_TRUE(e.fromTouch);
    EXPECT_EQ(e.position, glm::vec2(199.5f, 0.5f));

    ASSERT_TRUE(window->PollEvent(e));
    EXPECT_EQ(e.type, WindowEvent::Type::FingerDown);
    EXPECT_EQ(e.fingerId, 7);
    EXPECT_FLOAT_EQ(e.normalized.x, 0.25f);
    EXPECT_FLOAT_EQ(e.normalized.y, 0.9f);
    EXPECT_FLOAT_EQ(e.position.x, 50.f);
    EXPECT_FLOAT_EQ(e.position.y, 360.f);

    ASSERT_TRUE(window->PollEvent(e));
    EXPECT_EQ(e.type, WindowEvent::Type::KeyDown);
    EXPECT_EQ(e.key, Key::Escape);
    ASSERT_TRUE(window->PollEvent(e));
    EXPECT_EQ(e.type, WindowEvent::Type::KeyUp);
    EXPECT_EQ(e.key, Key::Digit7);
    ASSERT_TRUE(window->PollEvent(e));
    EXPECT_EQ(e.key, Key::Q);
    EXPECT_TRUE(e.repeat);

    ASSERT_TRUE(window->PollEvent(e));
    EXPECT_EQ(e.type, WindowEvent::Type::Quit);
    EXPECT_FALSE(window->PollEvent(e));
}

}  // namespace
}  // namespace lapline

namespace lapline {
namespace {

TEST(Window, WithoutADisplayOffscreenIsChosenAndAVisibleWindowSaysItIsNotShown) {
    ScopedEnv env;
    env.Set("SDL_VIDEODRIVER", std::nullopt);
    env.Set("DISPLAY", std::nullopt);
    env.Set("WAYLAND_DISPLAY", std::nullopt);
    Window::Options o;
    o.mode = Window::Mode::Offscreen;
    {
        auto window = Window::Create(o);
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->videoDriver(), "offscreen");
        // No size was set, so this is the default in Options.
        EXPECT_EQ(window->drawableSize(), glm::ivec2(540, 960));
    }
    // SDL falls back to its offscreen driver; the window works but cannot be seen.
    o.mode = Window::Mode::Visible;
    // Capture begins after the first window, so the single warning counted belongs to the visible
    // one.
    LogCapture log;
    auto window = Window::Create(o);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->videoDriver(), "offscreen");
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
    EXPECT_TRUE(log.Contains("nothing is shown"));
}

}  // namespace
}  // namespace lapline
