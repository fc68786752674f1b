#include "toolkit/audio/SFXInstance.h"

#include <cmath>

#include "engine/assets/ComponentRegistry.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "toolkit/base/ComponentsUtils.h"
#include "toolkit/pooling/PooledObject.h"
#include "toolkit/pooling/PoolsManager.h"

namespace lapline {

LAPLINE_REGISTER_COMPONENT(SFXInstance)

void SFXInstance::Awake() { ComponentsUtils::GetRequiredComponent(*this, audioSource); }

namespace {
// The pool mark of a copy that a pool owns, else null.
PooledObject* PoolCopy(GameObject& go) {
    PooledObject* pooled = go.GetComponent<PooledObject>();
    return pooled && pooled->PoolId() != -1 ? pooled : nullptr;
}
}  // namespace

void SFXInstance::Update() {
    if (!autoDestroyOnEnd || (audioSource && audioSource->isPlaying())) return;
    if (PooledObject* pooled = PoolCopy(*gameObject())) PoolsManager::ReleasePooledObject(pooled);
    else Scene::Destroy(gameObject());
}

void SFXInstance::OnDisable() {
    if (!autoDestroyOnEnd) return;
    if (PooledObject* pooled = PoolCopy(*gameObject())) {
        // Being given back: it stays for the next sound.
        if (!PoolsManager::IsHandedOut(*pooled)) return;
        // Switched off, or going with its parent: the pool lets it go (the hierarchy may be
        // walked at this moment, so it is not moved).
        pooled->RemoveFromPool();
    }
    Scene::Destroy(gameObject());
}

void SFXInstance::RisingPitchShiftingSemiTone(int semitoneCount) {
    if (audioSource) audioSource->pitch = std::pow(1.06f, static_cast<float>(semitoneCount));
}

int SFXInstance::ScaleSemitones(std::span<const std::int32_t> scale, int count) {
    if (scale.empty()) return 0;
    int n = 0;
    for (int i = 0; i < count; ++i) n += scale[static_cast<std::size_t>(i) % scale.size()];
    return n;
}

void SFXInstance::RisingPitchShiftingScale(std::span<const std::int32_t> scale, int count) {
    RisingPitchShiftingSemiTone(ScaleSemitones(scale, count));
}

void SFXInstance::Fields(FieldVisitor& v) {
    Super::Fields(v);
    v("autoDestroyOnEnd", autoDestroyOnEnd);
    v("audioSource", audioSource);
}

}  // namespace lapline
