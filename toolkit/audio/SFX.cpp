#include "toolkit/audio/SFX.h"

#include "engine/assets/Instantiate.h"
#include "engine/assets/Prefabs.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "toolkit/base/PlayMode.h"
#include "toolkit/audio/SFXInstance.h"
#include "toolkit/pooling/PooledObject.h"
#include "toolkit/pooling/PoolsManager.h"

namespace lapline {

void SFX::Fields(FieldVisitor& v) {
    v("customPrefab", customPrefab);
    v("clip", clip);
    v("group", group);
}

namespace {
// The template of the pooled default instances, in the template store (made again once the store
// has been cleared): what createDefaultInstance builds, plus the pool's mark.
SFXInstance* DefaultTemplate() {
    static Ref<SFXInstance> made;
    if (!made) {
        GameObject* go = GameObject::Create("SFX", &Prefabs::Store());
        auto* source = go->AddComponent<AudioSource>();
        source->spatialBlend = 0.f;
        source->playOnAwake = true;
        go->AddComponent<PooledObject>();
        auto* instance = go->AddComponent<SFXInstance>();
        instance->autoDestroyOnEnd = true;
        instance->audioSource = source;
        made = instance;
    }
    return made.get();
}
}  // namespace

SFXInstance* SFX::Play(Transform* parent) const {
    if (!customPrefab && !clip) return nullptr;
    // With a pools manager in the scene, default instances are recycled: a copy that has played
    // is given back to its pool, and the next sound takes it again, set up afresh.
    if (!customPrefab && PlayMode::IsPlaying() && PoolsManager::Instance()) return PlayPooled(parent);
    SFXInstance* instance = Instanciate(parent);
    if (!instance) return nullptr;
    AudioSource* source = instance->audioSource.get();
    if (source && clip) source->clip = clip;
    if (source && group) source->outputAudioMixerGroup = group;
    instance->gameObject()->SetName(source && source->clip ? "SFX_" + source->clip->name() : "SFX_noclip");
    if (source) source->Play();
    return instance;
}

SFXInstance* SFX::PlayPooled(Transform* parent) const {
    SFXInstance* templ = DefaultTemplate();
    SFXInstance* instance = PoolsManager::InstantiatePrefab(templ, parent);  // placed, still switched off
    if (!instance) return nullptr;
    AudioSource* source = instance->audioSource.get();
    if (!source) return instance;
    const AudioSource& fresh = *templ->audioSource;
    source->clip = clip;
    source->outputAudioMixerGroup = group;
    source->pitch = fresh.pitch;
    source->volume = fresh.volume;
    source->spatialBlend = fresh.spatialBlend;
    source->loop = fresh.loop;
    instance->autoDestroyOnEnd = true;
    instance->gameObject()->SetName("SFX_" + clip->name());
    instance->gameObject()->SetActive(true);  // plays on waking
    if (!source->isPlaying()) source->Play();
    return instance;
}

SFXInstance* SFX::Instanciate(Transform* parent) const {
    // A destroyed template reads as missing: the default instance plays instead.
    if (!customPrefab) return createDefaultInstance(parent);
    SFXInstance* copy = Instantiate(customPrefab.get(), parent);
    if (copy) copy->transform()->SetLocalPosition(glm::vec3(0.f));
    return copy;
}

SFXInstance* SFX::createDefaultInstance(Transform* parent) {
    GameObject* go = parent ? GameObject::Create("SFX", parent) : GameObject::Create("SFX");
    auto* source = go->AddComponent<AudioSource>();
    source->spatialBlend = 0.f;
    source->playOnAwake = true;
    auto* instance = go->AddComponent<SFXInstance>();
    instance->autoDestroyOnEnd = true;
    instance->audioSource = source;
    return instance;
}

}  // namespace lapline
