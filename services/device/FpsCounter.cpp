/*
 * Averages the frame rate over windows of unscaled time. Update adds up frames and seconds until
 * the window exceeds refreshRate, shows frames divided by seconds, then starts a new window.
 */
#include "services/device/FpsCounter.h"

#include <cmath>

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "toolkit/ui/TextWrapper.h"

namespace lapline {

LAPLINE_REGISTER_COMPONENT(FpsCounter)

void FpsCounter::Fields(FieldVisitor& v) {
    Super::Fields(v);
    v("refreshRate", refreshRate);
    v("targetText", targetText);
    v("startVisible", startVisible);
    v.Method("ToggleVisibility", [this] { ToggleVisibility(); });
}

void FpsCounter::Start() {
    frameCount = 0;
    accum = 0.f;
    if (!startVisible) gameObject()->SetActive(false);
}

void FpsCounter::Update() {
    ++frameCount;
    accum += Time::unscaledDeltaTime();
    // The window must be exceeded, not just reached, so with a refreshRate of 0 or more the
    // division below has a positive divisor: 61 frames in 1.02 s give 59.8, shown as 60.
    if (accum <= refreshRate) return;
    // Format "0": the nearest whole number.
    lastFpsValueStr = std::to_string(static_cast<long long>(std::lround(frameCount / accum)));
    frameCount = 0;
    accum = 0.f;
    if (targetText) targetText->SetText(lastFpsValueStr);
}

void FpsCounter::ToggleVisibility() { gameObject()->SetActive(!gameObject()->activeSelf()); }

}  // namespace lapline
