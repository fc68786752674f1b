#pragma once
#include <cstdint>

namespace lapline {

// Which of the 32 layers collide with which: a symmetric 32x32 matrix kept as one bit mask per
// layer. Every pair collides until told otherwise, as in mainstream engines.
class PhysicsLayerMatrix {
public:
    static constexpr int kLayerCount = 32;

    PhysicsLayerMatrix();

    // Out-of-range layers are logged and ignored.
    void Set(int layerA, int layerB, bool collide);
    bool Collides(int layerA, int layerB) const;
    // Bit mask of the layers that `layer` collides with (0 for an out-of-range layer).
    std::uint32_t Mask(int layer) const;
    void Reset();

    static bool IsValidLayer(int layer) { return layer >= 0 && layer < kLayerCount; }

private:
    std::uint32_t masks_[kLayerCount];
};

}  // namespace lapline
