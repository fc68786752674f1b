#pragma once
#include "engine/assets/FieldVisitor.h"

namespace lapline {

// One physics layer, authored by index; Mask is the one-bit layer mask of ray casts.
class SingleLayer {
public:
    int LayerIndex() const { return m_LayerIndex; }
    int Mask() const { return static_cast<int>(1u << (static_cast<unsigned>(m_LayerIndex) & 31u)); }

    // Keeps `layerIndex` only when 0 < layerIndex < 32; 0 and anything outside are ignored.
    void Set(int layerIndex) {
        if (layerIndex > 0 && layerIndex < 32) m_LayerIndex = layerIndex;
    }

    void Fields(FieldVisitor& v) { v("m_LayerIndex", m_LayerIndex); }

private:
    int m_LayerIndex = 0;
};

}  // namespace lapline
