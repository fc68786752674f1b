#pragma once
#include "engine/core/Transform.h"
#include "toolkit/pooling/GenericPrefabSpawner.h"

namespace lapline {

// The spawner for plain templates (any object, named by its transform).
class PrefabSpawner : public GenericPrefabSpawner<Transform> {
    LAPLINE_COMPONENT(PrefabSpawner, GenericPrefabSpawner<Transform>)
};

}  // namespace lapline
