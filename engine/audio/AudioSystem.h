#pragma once
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/core/Engine.h"

namespace lapline {

class AudioClip;
class AudioSource;

// The scene's sound: plays AudioSources on the voices of an audio back end and, at the end of
// every frame, gives each playing voice its source's volume times its mixer groups' gains, the
// listener's gain (0 without an enabled listener) and pose, then lets the back end go on by the
// frame's real duration (a loopback device renders exactly that many samples).
class AudioSystem final : public EngineSystem {
public:
    explicit AudioSystem(std::unique_ptr<AudioBackend> backend);
    ~AudioSystem() override;
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    // The most recently created system still alive.
    static AudioSystem* Current();

    // The back end a game run hears through: a loopback device recording into `wavPath` when one
    // is given (null, with the reason logged, when it cannot be made), else nothing headless,
    // else the sound card. Without a sound card the game runs silent and says so once.
    static std::unique_ptr<AudioBackend> CreateBackend(bool headless, const std::string& wavPath);

    AudioBackend& backend() { return *backend_; }

    void EndFrame() override;
    // Brings every voice in step with its source and the listener, then advances the output by
    // `seconds` (EndFrame does it with the frame's real duration; tools and tests call it).
    void Step(double seconds);

    // AudioSource's calls.
    void Play(AudioSource& source);
    void ReleaseVoice(AudioSource& source);

private:
    AudioBufferId BufferFor(const std::shared_ptr<AudioClip>& clip);
    AudioVoiceParams ParamsOf(const AudioSource& source) const;

    struct ClipBuffer {
        std::weak_ptr<AudioClip> clip;
        AudioBufferId buffer = 0;
    };
    std::unique_ptr<AudioBackend> backend_;
    std::unordered_map<const AudioClip*, ClipBuffer> buffers_;
    std::vector<AudioSource*> voiced_;  // sources holding one of this system's voices
    AudioSystem* previous_ = nullptr;
};

}  // namespace lapline
