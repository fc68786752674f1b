#pragma once

#include "engine/ui/Graphic.h"

namespace lapline {

// An invisible touch area: draws nothing and takes every pointer over its rectangle.
class UITouchable : public ui::Graphic {
    LAPLINE_COMPONENT(UITouchable, ui::Graphic)
public:
    bool IsRaycastLocationValid(const glm::vec2& screenPoint, const Camera* eventCamera) const override { return true; }

protected:
    void OnPopulateMesh(ui::UIMesh& mesh) override { mesh.Clear(); }
};

}  // namespace lapline
