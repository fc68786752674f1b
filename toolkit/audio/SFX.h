#pragma once
#include <memory>

#include "engine/assets/FieldVisitor.h"
#include "engine/core/Ref.h"

namespace lapline {

class AudioClip;
class AudioMixerGroup;
class SFXInstance;
class Transform;

// An authored one-shot sound, embedded in other components' data: a clip, an optional template
// of the playing object and an optional mixer group. Playing it puts a playing object under any
// parent; that object removes itself when the sound has ended — or, with a pools manager in the
// scene, a default playing object (no template) goes back to its pool to play the next sound.
struct SFX {
    Ref<SFXInstance> customPrefab;            // optional template of the playing object
    std::shared_ptr<AudioClip> clip;          // optional (the template's own clip otherwise)
    std::shared_ptr<AudioMixerGroup> group;   // optional output group

    // The playing instance under `parent` (the scene root when none), named "SFX_" and the clip's
    // name; none when there is neither a clip nor a template.
    SFXInstance* Play(Transform* parent = nullptr) const;

    void Fields(FieldVisitor& v);

private:
    SFXInstance* Instanciate(Transform* parent) const;
    SFXInstance* PlayPooled(Transform* parent) const;
    static SFXInstance* createDefaultInstance(Transform* parent);
};

}  // namespace lapline
