#pragma once

namespace lapline {

// World-space heights of the upper and lower edge of a camera's view at some depth.
struct CamBounds {
    float top = 0.f;
    float bottom = 0.f;
};

}  // namespace lapline
