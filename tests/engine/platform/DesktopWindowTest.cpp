#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/platform/LaunchOptions.h"
#include "engine/platform/Window.h"

namespace lapline {
namespace {

// The default portrait window shrinks to the display's usable area keeping its shape, and only
// when it does not fit.
TEST(DesktopWindowTest, ThePortraitWindowFitsTheDisplay) {
    struct Case {
        glm::ivec2 usable, expected;
    };
    for (const Case c : {Case{{1920, 1080}, {540, 960}}, Case{{800, 600}, {337, 600}}, Case{{400, 2000}, {400, 711}},
                         Case{{540, 960}, {540, 960}}, Case{{1, 1}, {1, 1}}}) {
        EXPECT_EQ(Window::FitInside({540, 960}, c.usable), c.expected) << c.usable.x << "x" << c.usable.y;
    }
}

// On a high-DPI display the drawable has more pixels than the window has coordinates: pointer
// positions are scaled into drawable pixels (the GL viewport's and the touches' space), y up.
TEST(DesktopWindowTest, PointerPositionsAreDrawablePixelsFromTheBottomLeft) {
    EXPECT_EQ(Window::ToDrawablePixels(0, 0, {540, 960}, {540, 960}), glm::vec2(0.5f, 959.5f));
    EXPECT_EQ(Window::ToDrawablePixels(539, 959, {540, 960}, {540, 960}), glm::vec2(539.5f, 0.5f));
    EXPECT_EQ(Window::ToDrawablePixels(0, 0, {540, 960}, {1080, 1920}), glm::vec2(1.f, 1919.f));
    EXPECT_EQ(Window::ToDrawablePixels(270, 480, {540, 960}, {1080, 1920}), glm::vec2(541.f, 959.f));
}

TEST(DesktopWindowTest, FullscreenAndWindowSizeFlags) {
    LaunchOptions o;
    std::string error;
    ASSERT_TRUE(LaunchOptions::Parse({"--fullscreen", "--window", "720x1280"}, o, error)) << error;
    EXPECT_TRUE(o.fullscreen);
    EXPECT_EQ(o.windowWidth, 720);
    EXPECT_EQ(o.windowHeight, 1280);
    for (const char* bad : {"720", "720x", "x1280", "720x1280x2", "-720x1280", "10x10", "99999x100", "wide"}) {
        LaunchOptions r;
        EXPECT_FALSE(LaunchOptions::Parse({"--window", bad}, r, error)) << bad;
        EXPECT_NE(error.find("--window takes WIDTHxHEIGHT"), std::string::npos) << error;
    }
    LaunchOptions r;
    EXPECT_FALSE(LaunchOptions::Parse({"--window"}, r, error));
    EXPECT_EQ(error, "--window needs a value");
}

}  // namespace
}  // namespace lapline
