/*
 * Starts and stops one clip on a voice lent by the audio system, and keeps the list of enabled
 * sources that the system walks in Step. Play hands the source to the current system, which fills
 * in `system_` and `voice_`; Stop and isPlaying then go to the back end of that same system.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>

#include "engine/assets/ComponentRegistry.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSystem.h"

namespace lapline {
namespace {
std::vector<AudioSource*>& Enabled() {
    static std::vector<AudioSource*> list;
    return list;
}
}  // namespace

LAPLINE_REGISTER_COMPONENT(AudioSource)

AudioSource::~AudioSource() {
    // Leaves the list first, so that Step cannot meet a dead pointer, then gives the voice back.
    AudioSource::OnDisable();
    if (system_) system_->ReleaseVoice(*this);
}

const std::vector<AudioSource*>& AudioSource::allSources() { return Enabled(); }

void AudioSource::Fields(FieldVisitor& v) {
    Super::Fields(v);
    v("clip", clip);
    v("outputAudioMixerGroup", outputAudioMixerGroup);
    v("volume", volume);
    v("pitch", pitch);
    v("loop", loop);
    v("mute", mute);
    v("playOnAwake", playOnAwake);
    v("spatialBlend", spatialBlend);
    v.Method("Play", [this] { Play(); });
    v.Method("Stop", [this] { Stop(); });
}

void AudioSource::OnEnable() {
    if (!registered_) {
        Enabled().push_back(this);
        registered_ = true;
    }
    if (playOnAwake && clip) Play();
}

// Stop halts the voice but keeps it, so a later Play on the same system reuses it.
void AudioSource::OnDisable() {
    if (!registered_) return;
    std::erase(Enabled(), this);
    registered_ = false;
    Stop();
}

void AudioSource::Play() {
    if (!clip || !isActiveAndEnabled()) return;
    if (AudioSystem* system = AudioSystem::Current()) system->Play(*this);
}

void AudioSource::Stop() {
    if (system_ && voice_) system_->backend().Stop(voice_);
}

bool AudioSource::isPlaying() const { return system_ && voice_ && system_->backend().IsPlaying(voice_); }

}  // namespace lapline
