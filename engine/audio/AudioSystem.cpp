/*
 * Lends back-end voices to sources and refreshes them in Step. A source gets its voice at its
 * first Play and keeps it until ReleaseVoice, which runs when the source or the system is
 * destroyed or when another system plays the source. Sample buffers are made once per clip and
 * shared by the sources playing it. Step sends the listener and voice settings before Advance, so
 * that the output rendered for a frame uses that frame's values.
 */
#include "engine/audio/AudioSystem.h"

#include <algorithm>
#include <cstdlib>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/audio/OpenAlAudioBackend.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace lapline {
namespace {
AudioSystem*& CurrentSystem() {
    static AudioSystem* current = nullptr;
    return current;
}
}  // namespace

AudioSystem::AudioSystem(std::unique_ptr<AudioBackend> backend) : backend_(std::move(backend)) {
    // CreateBackend returns null when a recording cannot be made; the silent back end then takes
    // its place, so `backend_` can be used unchecked.
    if (!backend_) backend_ = std::make_unique<NullAudioBackend>();
    previous_ = CurrentSystem();
    CurrentSystem() = this;
}

// Each ReleaseVoice removes its source from `voiced_`, which is what ends the loop.
AudioSystem::~AudioSystem() {
    // Sources that outlive the system lose their voices here; buffers go after the voices.
    while (!voiced_.empty()) ReleaseVoice(*voiced_.back());
    for (auto& [key, entry] : buffers_) backend_->DestroyBuffer(entry.buffer);
    if (CurrentSystem() == this) CurrentSystem() = previous_;
}

AudioSystem* AudioSystem::Current() { return CurrentSystem(); }

std::unique_ptr<AudioBackend> AudioSystem::CreateBackend(bool headless, const std::string& wavPath) {
    std::string error;
    if (!wavPath.empty()) {
        // The loopback device needs no sound card; keep the library from probing for one unless
        // the user chose its drivers.
        setenv("ALSOFT_DRIVERS", "null", 0);
        auto loopback = OpenAlAudioBackend::OpenLoopback(error);
        if (!loopback) {
            Log::Error("No audio can be recorded: " + error);
            return nullptr;
        }
        if (!loopback->RecordTo(wavPath)) return nullptr;
        Log::Info("Audio: mixing into " + wavPath + " through " + loopback->Describe());
        return loopback;
    }
    if (headless) {
        Log::Info("Audio: no audio device (headless), the game runs silent");
        return std::make_unique<NullAudioBackend>();
    }
    if (auto device = OpenAlAudioBackend::OpenDevice(error)) {
        Log::Info("Audio: " + device->Describe());
        return device;
    }
    Log::Info("Audio: " + error + ", the game runs silent");
    return std::make_unique<NullAudioBackend>();
}

AudioBufferId AudioSystem::BufferFor(const std::shared_ptr<AudioClip>& clip) {
    auto it = buffers_.find(clip.get());
    // A freed clip's address may come back for a new one: the weak pointer tells them apart.
    if (it != buffers_.end() && it->second.clip.lock() == clip) return it->second.buffer;
    // The entry was left by a clip that has died; its buffer is freed before the entry is
    // overwritten, or the id would be lost.
    if (it != buffers_.end()) backend_->DestroyBuffer(it->second.buffer);
    AudioBufferData data;
    data.samples = clip->samples();
    data.channels = clip->channels();
    data.sampleRate = clip->frequency();
    const AudioBufferId id = backend_->CreateBuffer(data);
    if (!id) Log::Error("The sound " + clip->name() + " cannot be played (" + std::to_string(clip->samples().size()) + " samples)");
    // An id of 0 is stored too, so a clip that cannot be played is logged once and not tried again
    // while it lives.
    buffers_[clip.get()] = ClipBuffer{clip, id};
    return id;
}

AudioVoiceParams AudioSystem::ParamsOf(const AudioSource& source) const {
    AudioVoiceParams p;
    // A volume of 0.5 through a group with gain 0.1 gives 0.05. Muting only sets the gain to 0:
    // the voice keeps playing, so unmuting resumes mid-clip. A source without a group skips the
    // mixer.
    float gain = source.mute ? 0.f : source.volume;
    if (const AudioMixerGroup* group = source.outputAudioMixerGroup.get()) gain *= group->audioMixer().Gain(group);
    p.gain = gain;
    p.pitch = source.pitch;
    p.loop = source.loop;
    p.spatial = source.spatialBlend >= 0.5f;
    if (p.spatial) p.position = source.transform()->position();
    return p;
}

void AudioSystem::Play(AudioSource& source) {
    if (!source.clip) return;
    if (source.system_ != this) {
        // A voice id means nothing to another back end, so the old system takes its voice back
        // first. ReleaseVoice also clears `system_`, so it has to run before the assignment below.
        if (source.system_) source.system_->ReleaseVoice(source);
        source.system_ = this;
        source.voice_ = backend_->CreateVoice();
        voiced_.push_back(&source);
    }
    if (!source.voice_) return;
    backend_->Play(source.voice_, BufferFor(source.clip), ParamsOf(source));
}

void AudioSystem::ReleaseVoice(AudioSource& source) {
    if (source.system_ != this) return;
    if (source.voice_) backend_->DestroyVoice(source.voice_);
    source.voice_ = 0;
    source.system_ = nullptr;
    std::erase(voiced_, &source);
}

void AudioSystem::EndFrame() { Step(Time::unscaledDeltaTime()); }

void AudioSystem::Step(double seconds) {
    const AudioListener* listener = AudioListener::current();
    if (listener) {
        const Transform* t = listener->transform();
        backend_->SetListener(1.f, t->position(), t->forward(), t->up());
    } else {
        backend_->SetListener(0.f, glm::vec3(0.f), glm::vec3(0.f, 0.f, 1.f), glm::vec3(0.f, 1.f, 0.f));
    }
    // Sources voiced by another system are passed over, since their ids belong to its back end.
    // Disabled sources are not in the list; their next Play sends fresh settings.
    for (AudioSource* s : AudioSource::allSources())
        if (s->system_ == this && s->voice_) backend_->SetParams(s->voice_, ParamsOf(*s));
    backend_->Advance(seconds);
}

}  // namespace lapline
