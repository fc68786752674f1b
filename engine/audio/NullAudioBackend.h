#pragma once
#include <vector>

#include "engine/audio/AudioBackend.h"

namespace lapline {

// Plays nothing and costs next to nothing, yet keeps time: each voice's position advances by the
// output time times its pitch, and a voice that does not loop ends with its buffer. Headless runs
// and tests see the same "is playing" as a sound card would give.
class NullAudioBackend final : public AudioBackend {
public:
    AudioBufferId CreateBuffer(const AudioBufferData& data) override;
    void DestroyBuffer(AudioBufferId buffer) override;
    AudioVoiceId CreateVoice() override;
    void DestroyVoice(AudioVoiceId voice) override;
    void Play(AudioVoiceId voice, AudioBufferId buffer, const AudioVoiceParams& params) override;
    void Stop(AudioVoiceId voice) override;
    void SetParams(AudioVoiceId voice, const AudioVoiceParams& params) override;
    bool IsPlaying(AudioVoiceId voice) const override;
    void SetListener(float, const glm::vec3&, const glm::vec3&, const glm::vec3&) override {}
    void Advance(double seconds) override;
    std::string Describe() const override { return "silent (no audio device)"; }

private:
    struct Buffer {
        bool used = false;
        double seconds = 0.0;  // length at pitch 1
    };
    struct Voice {
        bool used = false;
        bool playing = false;
        AudioBufferId buffer = 0;
        double position = 0.0;  // seconds into the buffer
        AudioVoiceParams params;
    };
    Voice* Find(AudioVoiceId voice);
    const Voice* Find(AudioVoiceId voice) const;

    std::vector<Buffer> buffers_;  // id = index + 1
    std::vector<Voice> voices_;
};

}  // namespace lapline
