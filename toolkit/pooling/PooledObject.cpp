#include "toolkit/pooling/PooledObject.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "toolkit/pooling/PooledObjectListener.h"

namespace lapline {
namespace {
void Collect(const GameObject& go, std::vector<std::pair<Ref<Component>, PooledObjectListener*>>& out) {
    for (auto& c : go.components()) {
        if (c->IsDestroyed()) continue;
        if (auto* l = dynamic_cast<PooledObjectListener*>(c.get())) out.emplace_back(c.get(), l);
    }
    for (auto& child : go.children())
        if (!child->IsDestroyed()) Collect(*child, out);
}
}  // namespace

void PooledObject::Use() {
    used = true;
    CallListeners(true);
}

void PooledObject::Release() {
    used = false;
    CallListeners(false);
}

void PooledObject::CallListeners(bool reset) {
    // A listener may hand out or give back copies that contain this one: work on a local list
    // and put its storage back afterwards.
    auto list = std::move(listeners);
    list.clear();
    Collect(*gameObject(), list);
    for (auto& [component, listener] : list) {
        if (!component) continue;  // destroyed by an earlier listener
        if (reset) listener->OnReset();
        else listener->OnRelease();
    }
    list.clear();
    if (listeners.capacity() < list.capacity()) listeners = std::move(list);
}

void PooledObject::OnDestroy() {
    if (poolId != -1) {
        Log::Warning("Pooled object " + gameObject()->name() +
                     "destroyed whereas not ready. You should not destroy a pooled , but use the PoolsManager");
    }
}

LAPLINE_REGISTER_COMPONENT(PooledObject)

}  // namespace lapline
