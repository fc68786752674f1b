#pragma once
#include <string>

#include "engine/core/Component.h"

namespace lapline {

// Puts the mesh renderer of its own object into a named drawing layer, at an order within it.
class SortingLayer : public Behaviour {
    LAPLINE_COMPONENT(SortingLayer, Behaviour)
public:
    std::string SortingLayerName = "Default";
    int SortingOrder = 0;

    void Awake() override { Apply(); }
    // Applies the values again (after editing them in the tools); an object without a mesh
    // renderer is an authoring error, logged.
    void Apply();

    void Fields(FieldVisitor& v) override;
};

}  // namespace lapline
