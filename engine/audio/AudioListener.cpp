/*
 * Lists the enabled listeners in the order they were enabled and offers the first as the current
 * one, so a later listener takes over only when those before it are disabled or destroyed.
 */
#include "engine/audio/AudioListener.h"

#include <algorithm>

#include "engine/assets/ComponentRegistry.h"

namespace lapline {
namespace {
std::vector<AudioListener*>& Enabled() {
    static std::vector<AudioListener*> list;
    return list;
}
}  // namespace

LAPLINE_REGISTER_COMPONENT(AudioListener)

AudioListener::~AudioListener() { AudioListener::OnDisable(); }

void AudioListener::OnEnable() {
    if (registered_) return;
    Enabled().push_back(this);
    registered_ = true;
}

void AudioListener::OnDisable() {
    if (!registered_) return;
    std::erase(Enabled(), this);
    registered_ = false;
}

AudioListener* AudioListener::current() { return Enabled().empty() ? nullptr : Enabled().front(); }

}  // namespace lapline
