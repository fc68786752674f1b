#pragma once
#include <memory>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/core/Component.h"

namespace lapline {

class AudioClip;
class AudioMixerGroup;
class AudioSystem;

// Plays a clip, heard through its output group of the mixer. A spatial blend of 0 is
// two-dimensional (the same level wherever the source is); from 0.5 up the source is placed in
// the world and heard from the listener's position. With `playOnAwake` the clip starts whenever
// the source is switched on; a disabled source is silent.
class AudioSource : public Behaviour {
    LAPLINE_COMPONENT(AudioSource, Behaviour)
public:
    ~AudioSource() override;

    std::shared_ptr<AudioClip> clip;
    std::shared_ptr<AudioMixerGroup> outputAudioMixerGroup;  // none: straight to the output
    float volume = 1.f;
    float pitch = 1.f;
    bool loop = false;
    bool mute = false;
    bool playOnAwake = true;
    float spatialBlend = 0.f;

    // Starts the clip from its beginning (restarting it when it plays already). Without a clip or
    // an audio system nothing plays.
    void Play();
    void Stop();
    // True from Play until a clip that does not loop has ended, or Stop.
    bool isPlaying() const;

    void Fields(FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;

    // Enabled sources (the audio system keeps their voices in step).
    static const std::vector<AudioSource*>& allSources();

private:
    friend class AudioSystem;
    AudioSystem* system_ = nullptr;  // owner of voice_
    AudioVoiceId voice_ = 0;
    bool registered_ = false;
};

}  // namespace lapline
