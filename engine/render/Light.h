#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Color.h"

namespace lapline {

// A directional light shining along its object's +z. The first enabled light lights the scene;
// its ambient colour fills in where the light does not reach.
class Light : public Behaviour {
    LAPLINE_COMPONENT(Light, Behaviour)
public:
    enum class Type { Directional };

    ~Light() override;
    void Fields(FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;

    Type type = Type::Directional;
    Color color = Color::White();
    float intensity = 1.f;
    Color ambientColor = Color::FromRGBA8(100, 104, 115);

    // The light that lights the scene: the first enabled one; null when none is.
    static Light* current();

private:
    bool registered_ = false;
};

}  // namespace lapline
