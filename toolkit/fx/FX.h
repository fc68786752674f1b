#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "toolkit/audio/SFX.h"

namespace lapline {

class Animator;
class ParticleSystem;
class SFXInstance;
class Transform;

// A visual effect, authored as a template carrying this component. Playing it takes a pooled copy
// of the template, attaches the copy to the object that caused it, fires the copy's "Play"
// trigger, starts its particle systems, plays its sound and optionally fires a trigger on the main camera's
// animator. The copy goes back to its pool when something gives it back (a DelayedDestroy on the
// template). Its sound plays under the copy and stops with it.
class FX : public Behaviour {
    LAPLINE_COMPONENT(FX, Behaviour)
public:
    // Authored.
    Ref<Animator> animator;                        // optional; gets the trigger "Play"
    std::vector<Ref<ParticleSystem>> particlesArray;  // may be empty
    Ref<ParticleSystem> particles;                 // optional single system (older form, still honoured)
    std::string cameraTrigger;                     // fired on the camera's FXCamAnimator; empty for none
    Ref<Transform> defaultSpawningCont;            // the place used when the caller names none
    SFX soundFx;                                   // played under the copy

    // The sound this copy played last; none before its first play or when it had none.
    SFXInstance* SfxInstance() const;

    // Called on the template: a pooled copy under `otherParent` (the spawner when none), switched
    // on and played, then placed and turned like `spawnerObj` (the default container when none).
    // The game passes its own transform as the spawner, so the copy follows the calling object.
    FX* PlayInstance(Transform* spawnerObj = nullptr, Transform* otherParent = nullptr);
    // Plays `fx` when it is set; does nothing otherwise.
    static FX* TryPlayInstance(FX* fx, Transform* spawnerObj = nullptr, Transform* otherParent = nullptr);
    // PlayInstance with neither argument (authored events).
    void PlayNow() { PlayInstance(nullptr, nullptr); }

    // The single system first, then the array in order.
    void PlayParticles();
    void StopParticles();

    void Fields(FieldVisitor& v) override;

protected:
    // Runs on the copy: animator trigger, particles, sound, camera trigger.
    void PlayInternal();

private:
    Ref<SFXInstance> sfxInstance;
};

}  // namespace lapline
