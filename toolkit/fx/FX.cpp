#include "toolkit/fx/FX.h"

#include "engine/anim/Animator.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "toolkit/audio/SFXInstance.h"
#include "toolkit/fx/FXCamAnimator.h"
#include "toolkit/pooling/PoolsManager.h"

namespace lapline {

FX* FX::PlayInstance(Transform* spawnerObj, Transform* otherParent) {
    if (!spawnerObj) spawnerObj = defaultSpawningCont.get();
    if (!otherParent) otherParent = spawnerObj;
    // An all-zero rotation is the pools' "no rotation"; the copy starts off so that it is switched
    // on only once it is under its parent.
    FX* copy = PoolsManager::InstantiatePrefab(this, otherParent, glm::vec3(0.f), glm::quat(0.f, 0.f, 0.f, 0.f), false);
    if (!copy) return nullptr;
    copy->gameObject()->SetActive(true);
    copy->PlayInternal();
    // With neither a spawner nor a default container the copy stays at the scene root where the
    // pool put it: there is no place to copy.
    if (otherParent && spawnerObj) copy->transform()->SetPositionAndRotation(spawnerObj->position(), spawnerObj->rotation());
    return copy;
}

SFXInstance* FX::SfxInstance() const { return sfxInstance.get(); }

FX* FX::TryPlayInstance(FX* fx, Transform* spawnerObj, Transform* otherParent) {
    return fx ? fx->PlayInstance(spawnerObj, otherParent) : nullptr;
}

void FX::PlayInternal() {
    if (animator) animator->SetTrigger("Play");
    PlayParticles();
    sfxInstance = soundFx.Play(transform());
    if (!cameraTrigger.empty()) {
        Camera* camera = Camera::main();
        FXCamAnimator* camAnimator = camera ? camera->GetComponent<FXCamAnimator>() : nullptr;
        if (camAnimator) camAnimator->Trigger(cameraTrigger);
    }
}

void FX::PlayParticles() {
    if (particles) particles->Play();
    for (auto& system : particlesArray)
        if (system) system->Play();
}

void FX::StopParticles() {
    if (particles) particles->Stop();
    for (auto& system : particlesArray)
        if (system) system->Stop();
}

void FX::Fields(FieldVisitor& v) {
    Behaviour::Fields(v);
    v("animator", animator);
    v("particlesArray", particlesArray);
    v("particles", particles);
    v("cameraTrigger", cameraTrigger);
    v("defaultSpawningCont", defaultSpawningCont);
    v("soundFx", soundFx);
    v.Method("PlayNow", [this] { PlayNow(); });
    v.Method("PlayParticles", [this] { PlayParticles(); });
    v.Method("StopParticles", [this] { StopParticles(); });
}

LAPLINE_REGISTER_COMPONENT(FX)

}  // namespace lapline
