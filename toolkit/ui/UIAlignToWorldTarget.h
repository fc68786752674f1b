#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

namespace lapline::ui {
class RectTransform;
}

namespace lapline {

// Keeps its rectangle over a moving object of the 3D scene (once before its first frame, then
// every frame with keepAligned).
class UIAlignToWorldTarget : public Behaviour {
    LAPLINE_COMPONENT(UIAlignToWorldTarget, Behaviour)
public:
    Ref<Transform> target;     // authored
    bool keepAligned = false;  // authored
    Ref<ui::RectTransform> rectTransform;

    void Start() override;
    void Update() override;
    void Fields(FieldVisitor& v) override;

private:
    void Align();
};

}  // namespace lapline
