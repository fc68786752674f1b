#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace lapline {

class TextWrapper;

// Counts frames over real time and shows the rate, as a whole number, every `refreshRate`
// seconds. Starts hidden unless `startVisible`; ToggleVisibility switches it.
class FpsCounter : public Behaviour {
    LAPLINE_COMPONENT(FpsCounter, Behaviour)
public:
    float refreshRate = 1.f;
    Ref<TextWrapper> targetText;  // shows the value
    bool startVisible = false;
    std::int32_t frameCount = 0;
    float accum = 0.f;
    std::string lastFpsValueStr;

    void ToggleVisibility();

    void Start() override;
    void Update() override;
    void Fields(FieldVisitor& v) override;
};

}  // namespace lapline
