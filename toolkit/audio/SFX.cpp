#include "toolkit/audio/SFX.h"

#include "engine/assets/Instantiate.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "toolkit/audio/SFXInstance.h"

namespace lapline {

void SFX::Fields(FieldVisitor& v) {
    v("customPrefab", customPrefab);
    v("clip", clip);
    v("group", group);
}

SFXInstance* SFX::Play(Transform* parent) const {
    if (!customPrefab && !clip) return nullptr;
    SFXInstance* instance = Instanciate(parent);
    if (!instance) return nullptr;
    AudioSource* source = instance->audioSource.get();
    if (source && clip) source->clip = clip;
    if (source && group) source->outputAudioMixerGroup = group;
    instance->gameObject()->SetName(source && source->clip ? "SFX_" + source->clip->name() : "SFX_noclip");
    if (source) source->Play();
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
