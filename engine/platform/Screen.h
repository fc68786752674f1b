#pragma once
#include <glm/vec2.hpp>

namespace lapline {

enum class ScreenOrientation { Portrait, PortraitUpsideDown, LandscapeLeft, LandscapeRight, AutoRotation };

// The size of the drawable surface in pixels, the space of touch and mouse positions. The app
// sets it when the window opens and the input system when it is resized; renderers and cameras
// read it. Headless runs keep the portrait default.
class Screen {
public:
    static constexpr int kDefaultWidth = 540;
    static constexpr int kDefaultHeight = 960;

    static int width() { return width_; }
    static int height() { return height_; }
    static glm::ivec2 size() { return {width_, height_}; }
    // Sizes below one pixel are raised to one, so that aspect ratios stay defined.
    static void SetSize(int width, int height) {
        width_ = width < 1 ? 1 : width;
        height_ = height < 1 ? 1 : height;
    }
    static void Reset() {
        SetSize(kDefaultWidth, kDefaultHeight);
        orientation = ScreenOrientation::Portrait;
        autorotateToPortrait = autorotateToPortraitUpsideDown = autorotateToLandscapeLeft = autorotateToLandscapeRight = true;
    }

    // How a phone turns the picture: a fixed orientation, or AutoRotation among the allowed ones.
    // A desktop window keeps its shape; the values are kept for the game to read.
    static inline ScreenOrientation orientation = ScreenOrientation::Portrait;
    static inline bool autorotateToPortrait = true;
    static inline bool autorotateToPortraitUpsideDown = true;
    static inline bool autorotateToLandscapeLeft = true;
    static inline bool autorotateToLandscapeRight = true;

private:
    static inline int width_ = kDefaultWidth;
    static inline int height_ = kDefaultHeight;
};

}  // namespace lapline
