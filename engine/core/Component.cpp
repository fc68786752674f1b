/*
 * Connects a component to its object and scene. Lookups go through gameObject_ and give null or an
 * empty name when there is none; Behaviour's switching and coroutine calls are handed on to the
 * scene.
 */
#include "engine/core/Component.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

namespace lapline {

Component::~Component() {
    // Still on the update lists of a scene other than the one that freed it (it had moved there).
    if (listScene_) listScene_->Unlist(this);
}

Transform* Component::FindTransform() const {
    // Fills the cache that transform() reads; after a null result the next call looks again.
    transform_ = gameObject_ ? gameObject_->transform() : nullptr;
    return transform_;
}

const std::string& Component::name() const {
    static const std::string empty;
    return gameObject_ ? gameObject_->name() : empty;
}

Scene* Component::scene() const { return gameObject_ ? gameObject_->scene() : nullptr; }

Behaviour::~Behaviour() = default;

void Behaviour::SetEnabled(bool value) {
    if (enabled_ == value) return;
    enabled_ = value;
    GameObject* go = gameObject();
    // On an inactive object or in a scene that is not live, only the flag changes.
    if (!go || IsDestroyed() || !go->activeInHierarchy() || !go->scene() || !go->scene()->live()) return;
    if (!IsAwake()) return;
    if (value) {
        // enabledState_ stays true until a matching OnDisable, so OnEnable is not requested twice.
        if (!enabledState_) go->scene()->EnableComponent(this);
    } else {
        go->scene()->DisableComponent(this);
    }
}

std::uint64_t Behaviour::StartCoroutine(Coroutine routine) {
    GameObject* go = gameObject();
    if (!go || !go->scene() || IsDestroyed() || !go->activeInHierarchy()) {
        // As mainstream engines do: a routine cannot start on an inactive object.
        return 0;
    }
    return go->scene()->StartCoroutine(this, std::move(routine));
}

void Behaviour::StopCoroutine(std::uint64_t id) {
    if (gameObject() && gameObject()->scene()) gameObject()->scene()->StopCoroutine(id);
}

void Behaviour::StopAllCoroutines() {
    if (gameObject() && gameObject()->scene()) gameObject()->scene()->StopCoroutinesOf(this);
}

namespace detail {
Object* FindOnGameObject(GameObject* go, bool (*accept)(Object*)) {
    if (!go) return nullptr;
    // The object itself is offered first, then its components in list order; the first accepted
    // one wins.
    if (accept(go)) return go;
    for (auto& c : go->components()) {
        if (!c->IsDestroyed() && accept(c.get())) return c.get();
    }
    return nullptr;
}
}  // namespace detail

}  // namespace lapline
