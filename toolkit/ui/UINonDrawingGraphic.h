#pragma once

#include "engine/ui/Graphic.h"

namespace lapline {

// An invisible hit target with the standard hit test, which never asks for a rebuild.
class UINonDrawingGraphic : public ui::Graphic {
    LAPLINE_COMPONENT(UINonDrawingGraphic, ui::Graphic)
public:
    void SetVerticesDirty() override {}
    void SetMaterialDirty() override {}

protected:
    void OnPopulateMesh(ui::UIMesh& mesh) override { mesh.Clear(); }
};

}  // namespace lapline
