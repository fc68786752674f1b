#pragma once
#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace lapline::ui {
class RectTransform;
}

namespace lapline {

// Keeps its rectangle over a fixed world position (once before its first frame, then every
// frame with keepAligned).
class UIAlignToWorldPosition : public Behaviour {
    LAPLINE_COMPONENT(UIAlignToWorldPosition, Behaviour)
public:
    glm::vec3 targetPosition{0.f};  // authored
    bool keepAligned = false;       // authored
    Ref<ui::RectTransform> rectTransform;

    void AlignNow();

    void Start() override;
    void Update() override;
    void Fields(FieldVisitor& v) override;
};

}  // namespace lapline
