/*
 * Switches audio output on and off and controls which music source plays. The listener acts as the
 * master switch, while music and effects are switched through exposed volume parameters of the
 * mixer. PlayMusic changes source at once; CrossFadeMusic does it over time in a coroutine. Both
 * first stop a fade still running, because two fades would write the same volumes.
 */
#include "toolkit/audio/AudioManager.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace lapline {

LAPLINE_REGISTER_COMPONENT(AudioManager)

void AudioManager::Fields(FieldVisitor& v) {
    Super::Fields(v);
    v("mixer", mixer);
    v("listener", listener);
    v("sfxVolumeParamName", sfxVolumeParamName);
    v("musicVolumeParamName", musicVolumeParamName);
}

void AudioManager::Setup(bool masterEnabled, bool sfxEnabled, bool musicEnabled) {
    SetMasterEnabled(masterEnabled);
    SetMusicEnabled(musicEnabled);
    SetSFXEnabled(sfxEnabled);
}

void AudioManager::SetMasterEnabled(bool enabled) {
    if (listener) listener->SetEnabled(enabled);
}

void AudioManager::SetMusicEnabled(bool enabled) { SetGroupEnabled(musicVolumeParamName, enabled); }

void AudioManager::SetSFXEnabled(bool enabled) { SetGroupEnabled(sfxVolumeParamName, enabled); }

// Having no mixer, or one that does not expose the parameter, gives a warning and changes nothing.
void AudioManager::SetGroupEnabled(const std::string& paramName, bool enabled) {
    if (!mixer) {
        Log::Warning("AudioManager on \"" + name() + "\" has no mixer: \"" + paramName + "\" is not set");
        return;
    }
    if (!mixer->SetFloat(paramName, enabled ? 0.f : -100.f))
        Log::Warning("AudioManager on \"" + name() + "\": the mixer " + mixer->assetPath() + " exposes no parameter \"" +
                     paramName + "\"");
}

void AudioManager::StopCurrentMusic() {
    if (!currentMusicSource) return;
    currentMusicSource->Stop();
    // Clearing the reference makes a second call do nothing.
    currentMusicSource.Reset();
}

void AudioManager::PlayMusic(AudioSource* source) {
    // The fade has to go first, or it would keep writing volumes to its sources after the new
    // music starts.
    StopCrossFade();
    StopCurrentMusic();
    // A null source is allowed and simply leaves the music stopped.
    if (!source) return;
    // An interrupted fade may have left this source at a partial volume.
    source->volume = 1.f;
    source->Play();
    currentMusicSource = source;
}

void AudioManager::CrossFadeMusic(AudioSource* newSource, float duration) {
    StopCrossFade();
    // The outgoing source must be read before the next line replaces it.
    Ref<AudioSource> previous = currentMusicSource;
    currentMusicSource = newSource;
    // A fade of no duration ends inside StartCoroutine: then no routine is left running.
    fadeRunning_ = true;
    const std::uint64_t id = StartCoroutine(CrossFade(previous, Ref<AudioSource>(newSource), duration));
    // If the routine has already finished, it has cleared the flag, and storing its id would make
    // a later StopCrossFade act on a dead routine.
    crossFadeCoroutine = fadeRunning_ ? id : 0;
}

void AudioManager::StopCrossFade() {
    if (crossFadeCoroutine == 0) return;
    StopCoroutine(crossFadeCoroutine);
    crossFadeCoroutine = 0;
    fadeRunning_ = false;
}

Coroutine AudioManager::CrossFade(Ref<AudioSource> previous, Ref<AudioSource> next, float duration) {
    if (next) next->Play();
    float t = 0.f;
    // The volumes add up to 1: with a duration of 2 s, at t = 0.5 the old source is at 0.75 and
    // the new one at 0.25. A duration of 0 skips the loop and so the division.
    while (t < duration) {
        // Both references are tested on each pass, since a source can be destroyed while the fade
        // waits.
        if (previous) previous->volume = 1.f - t / duration;
        if (next) next->volume = t / duration;
        co_await WaitForEndOfFrame();
        t += Time::deltaTime();
    }
    if (previous) previous->Stop();
    fadeRunning_ = false;
    crossFadeCoroutine = 0;
}

}  // namespace lapline
