/*
 * Keeps layer collision as bit masks, where bit b of masks_[a] says whether a and b collide, and
 * each write goes to both layers' masks so that a query needs to read just one.
 */
#include "engine/physics/PhysicsLayerMatrix.h"

#include <string>

#include "engine/core/Log.h"

namespace lapline {

PhysicsLayerMatrix::PhysicsLayerMatrix() { Reset(); }

void PhysicsLayerMatrix::Reset() {
    for (auto& m : masks_) m = 0xFFFFFFFFu;
}

void PhysicsLayerMatrix::Set(int layerA, int layerB, bool collide) {
    if (!IsValidLayer(layerA) || !IsValidLayer(layerB)) {
        Log::Error("Physics: layer collision pair (" + std::to_string(layerA) + ", " +
                   std::to_string(layerB) + ") is outside layers 0-31");
        return;
    }
    const std::uint32_t bitA = 1u << layerA;
    const std::uint32_t bitB = 1u << layerB;
    // Both directions change together: Set(2, 5, false) clears bit 5 of masks_[2] and bit 2 of
    // masks_[5], so argument order never matters.
    if (collide) {
        masks_[layerA] |= bitB;
        masks_[layerB] |= bitA;
    } else {
        masks_[layerA] &= ~bitB;
        masks_[layerB] &= ~bitA;
    }
}

bool PhysicsLayerMatrix::Collides(int layerA, int layerB) const {
    if (!IsValidLayer(layerA) || !IsValidLayer(layerB)) return false;
    return (masks_[layerA] >> layerB) & 1u;
}

std::uint32_t PhysicsLayerMatrix::Mask(int layer) const {
    return IsValidLayer(layer) ? masks_[layer] : 0u;
}

}  // namespace lapline
