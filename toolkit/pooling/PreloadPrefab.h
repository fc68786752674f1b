#pragma once
#include <cstdint>

#include "engine/assets/FieldVisitor.h"
#include "engine/core/Ref.h"
#include "toolkit/pooling/PooledObject.h"

namespace lapline {

// A pool to fill when the manager is created: the template and how many copies to make.
struct PreloadPrefab {
    Ref<PooledObject> prefab;
    std::int32_t preloadCount = 0;

    void Fields(FieldVisitor& v) {
        v("prefab", prefab);
        v("preloadCount", preloadCount);
    }
};

}  // namespace lapline
