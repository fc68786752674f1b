#pragma once
#include <vector>

#include "engine/core/Component.h"

namespace lapline {

// The ears of the scene, usually on the main camera: sound is heard from here. While no listener
// is enabled nothing is heard (sources keep playing, silently).
class AudioListener : public Behaviour {
    LAPLINE_COMPONENT(AudioListener, Behaviour)
public:
    ~AudioListener() override;
    void OnEnable() override;
    void OnDisable() override;

    // The first enabled listener; null when none is.
    static AudioListener* current();

private:
    bool registered_ = false;
};

}  // namespace lapline
