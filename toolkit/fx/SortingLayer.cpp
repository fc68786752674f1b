/*
 * Copies a layer name and an order from the component's fields onto the MeshRenderer of the same
 * object. This happens on Awake and at each Apply call, so a field edited later has no effect
 * until Apply runs again.
 */
#include "toolkit/fx/SortingLayer.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/MeshRenderer.h"

namespace lapline {

void SortingLayer::Apply() {
    auto* renderer = GetComponent<MeshRenderer>();
    if (!renderer) {
        Log::Error("SortingLayer on " + name() + " needs a MeshRenderer on the same object");
        return;
    }
    renderer->SetSortingLayerName(SortingLayerName);
    renderer->SetSortingOrder(SortingOrder);
}

void SortingLayer::Fields(FieldVisitor& v) {
    Behaviour::Fields(v);
    v("SortingLayerName", SortingLayerName);
    v("SortingOrder", SortingOrder);
    v.Method("Apply", [this] { Apply(); });
}

LAPLINE_REGISTER_COMPONENT(SortingLayer)

}  // namespace lapline
