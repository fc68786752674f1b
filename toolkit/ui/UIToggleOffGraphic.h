#pragma once
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace lapline::ui {
class Graphic;
class Toggle;
}  // namespace lapline::ui

namespace lapline {

// Shows a toggle's off-state picture (a struck-through icon) exactly while the toggle is off.
class UIToggleOffGraphic : public Behaviour {
    LAPLINE_COMPONENT(UIToggleOffGraphic, Behaviour)
public:
    Ref<ui::Graphic> offGraphic;  // authored
    Ref<ui::Toggle> toggle;       // authored, or the one on this object

    void Awake() override;
    void OnDestroy() override;
    void Fields(FieldVisitor& v) override;

private:
    void Apply(bool isOn);
    Ref<ui::Toggle> subscribed_;
    std::uint64_t subscription_ = 0;
};

}  // namespace lapline
