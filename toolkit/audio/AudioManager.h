#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace lapline {

class AudioListener;
class AudioMixer;
class AudioSource;

// Switches the master output, the music group and the sound-effect group of the mixer on and off,
// and plays or cross-fades music: at most one music source is current, and a cross-fade hands
// that over to the new source as it starts. The fade runs on game time, so it holds while the
// game's time is stopped.
class AudioManager : public Behaviour {
    LAPLINE_COMPONENT(AudioManager, Behaviour)
public:
    // Authored.
    std::shared_ptr<AudioMixer> mixer;
    Ref<AudioListener> listener;  // optional
    std::string sfxVolumeParamName;
    std::string musicVolumeParamName;

    // Run time.
    Ref<AudioSource> currentMusicSource;
    std::uint64_t crossFadeCoroutine = 0;  // 0: none running

    void Setup(bool masterEnabled, bool sfxEnabled, bool musicEnabled);
    // Enables or disables the listener (a disabled one hears nothing); nothing without one.
    void SetMasterEnabled(bool enabled);
    void SetMusicEnabled(bool enabled);
    void SetSFXEnabled(bool enabled);

    // Stops a running cross-fade (its sources keep their volumes) and the current music, then
    // plays `source` at full volume and makes it current.
    void PlayMusic(AudioSource* source);
    void StopCurrentMusic();
    // From the current source to `newSource` over `duration` seconds of game time; `newSource`
    // is current at once.
    void CrossFadeMusic(AudioSource* newSource, float duration);

    void Fields(FieldVisitor& v) override;

private:
    // 0 dB when enabled, -100 dB (silence) when not.
    void SetGroupEnabled(const std::string& paramName, bool enabled);
    void StopCrossFade();
    Coroutine CrossFade(Ref<AudioSource> previous, Ref<AudioSource> next, float duration);

    bool fadeRunning_ = false;
};

}  // namespace lapline
