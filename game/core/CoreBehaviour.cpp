/*
 * Searches upwards for a provider only while no definitions are held. The shared pointer then
 * keeps them alive, so the returned raw pointer stays valid with this component.
 */
#include "game/core/CoreBehaviour.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "game/core/CoreDefProvider.h"

namespace lapline {

const lapline::CoreDef* CoreBehaviour::CoreDef() {
    if (coreDef) return coreDef.get();
    auto* provider = GetComponentInParent<CoreDefProvider>();
    if (!provider) {
        Log::Error("Object " + name() +
                   " is a CoreBehaviour but not a child of a CoreDefProvider and cannot get a CoreDef reference");
        return nullptr;
    }
    coreDef = provider->coreDef;
    return coreDef.get();
}

}  // namespace lapline
