#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/WavWriter.h"

namespace lapline {

// The audio server on OpenAL Soft. Two kinds: on the system's default sound device (plays in
// real time by itself), or on a loopback device that mixes only when asked, into memory and
// optionally a WAV file, as many samples as the game's frames last — so sound can be tested and
// listened to without a sound card. OpenAL's own types stay inside the .cpp.
class OpenAlAudioBackend final : public AudioBackend {
public:
    static constexpr int kLoopbackRate = 48000;
    static constexpr int kLoopbackChannels = 2;

    // Null (with `error` set) when there is no device to open.
    static std::unique_ptr<OpenAlAudioBackend> OpenDevice(std::string& error);
    // A loopback device of stereo output at `sampleRate`; null with `error` set when the library
    // cannot make one.
    static std::unique_ptr<OpenAlAudioBackend> OpenLoopback(std::string& error, int sampleRate = kLoopbackRate);
    ~OpenAlAudioBackend() override;
    OpenAlAudioBackend(const OpenAlAudioBackend&) = delete;
    OpenAlAudioBackend& operator=(const OpenAlAudioBackend&) = delete;

    AudioBufferId CreateBuffer(const AudioBufferData& data) override;
    void DestroyBuffer(AudioBufferId buffer) override;
    AudioVoiceId CreateVoice() override;
    void DestroyVoice(AudioVoiceId voice) override;
    void Play(AudioVoiceId voice, AudioBufferId buffer, const AudioVoiceParams& params) override;
    void Stop(AudioVoiceId voice) override;
    void SetParams(AudioVoiceId voice, const AudioVoiceParams& params) override;
    bool IsPlaying(AudioVoiceId voice) const override;
    void SetListener(float gain, const glm::vec3& position, const glm::vec3& forward, const glm::vec3& up) override;
    void Advance(double seconds) override;
    std::string Describe() const override;

    // Loopback only. Mixes `frames` frames of output now (Advance does it from seconds).
    void Render(std::size_t frames);
    // Every rendered sample also goes to this WAV file; false when it cannot be created.
    bool RecordTo(const std::string& wavPath);
    // Completes the WAV file (also done when the back end closes).
    bool FinishRecording();
    bool isLoopback() const { return loopback_; }
    int sampleRate() const { return sampleRate_; }
    // The samples of the last Render (interleaved 16-bit), and over all renders so far: frames
    // mixed, the largest magnitude (1 is full scale) and how many samples went past full scale
    // and were clamped.
    const std::vector<std::int16_t>& lastBlock() const { return block_; }
    std::uint64_t framesRendered() const { return framesRendered_; }
    float peak() const { return peak_; }
    std::uint64_t clippedSamples() const { return clipped_; }

private:
    struct Impl;
    explicit OpenAlAudioBackend(std::unique_ptr<Impl> impl, bool loopback, int sampleRate);

    std::unique_ptr<Impl> impl_;
    bool loopback_ = false;
    int sampleRate_ = 0;
    double pendingFrames_ = 0.0;
    std::vector<float> mix_;
    std::vector<std::int16_t> block_;
    std::uint64_t framesRendered_ = 0;
    float peak_ = 0.f;
    std::uint64_t clipped_ = 0;
    WavWriter wav_;
};

}  // namespace lapline
