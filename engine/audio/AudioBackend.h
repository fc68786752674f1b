#pragma once
#include <cstdint>
#include <span>
#include <string>

#include <glm/vec3.hpp>

namespace lapline {

// Handles of the audio server. 0 is no handle.
using AudioBufferId = std::uint32_t;
using AudioVoiceId = std::uint32_t;

// Decoded samples handed to the server: 16-bit signed, interleaved, one or two channels.
struct AudioBufferData {
    std::span<const std::int16_t> samples;
    int channels = 1;
    int sampleRate = 48000;
};

// One voice's settings as the scene wants them this frame; gains are linear, already multiplied
// by the mixer groups the source plays through.
struct AudioVoiceParams {
    float gain = 1.f;
    float pitch = 1.f;
    bool loop = false;
    bool spatial = false;         // false: two-dimensional, heard the same wherever it is
    glm::vec3 position{0.f};      // world position, for spatial voices
};

// An audio server: plays sample buffers on voices and knows nothing of scene objects. The OpenAL
// back end plays on the sound card or renders into a loopback buffer; the null back end plays
// nothing but keeps each voice's play position, so what is "playing" reads the same headless.
class AudioBackend {
public:
    virtual ~AudioBackend() = default;

    virtual AudioBufferId CreateBuffer(const AudioBufferData& data) = 0;
    virtual void DestroyBuffer(AudioBufferId buffer) = 0;

    virtual AudioVoiceId CreateVoice() = 0;
    virtual void DestroyVoice(AudioVoiceId voice) = 0;
    // Starts `buffer` from its beginning on `voice` (replacing what it played).
    virtual void Play(AudioVoiceId voice, AudioBufferId buffer, const AudioVoiceParams& params) = 0;
    virtual void Stop(AudioVoiceId voice) = 0;
    virtual void SetParams(AudioVoiceId voice, const AudioVoiceParams& params) = 0;
    // False once a voice that does not loop has played its buffer to the end, or was stopped.
    virtual bool IsPlaying(AudioVoiceId voice) const = 0;

    // The listener: its overall gain (0 hears nothing) and where it is and looks.
    virtual void SetListener(float gain, const glm::vec3& position, const glm::vec3& forward, const glm::vec3& up) = 0;

    // `seconds` of output went by (the frame's real duration): a loopback back end renders that
    // many samples, the null one moves its voices on, a sound card plays by itself.
    virtual void Advance(double seconds) = 0;

    // What the game hears through ("OpenAL Soft on <device>", "silent"...), for the log.
    virtual std::string Describe() const = 0;
};

}  // namespace lapline
