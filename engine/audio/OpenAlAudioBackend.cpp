/*
 * Plays voices through OpenAL, either on a sound card, which runs in its own time, or on a
 * loopback device, which renders only when Advance asks. OpenDevice and OpenLoopback build the
 * device and context first and construct the back end only once the context is current, since the
 * al calls here act on the current context. Buffer and voice ids are OpenAL's own names, with 0
 * for none. In loopback mode, Advance turns time into whole frames and Render mixes them, converts
 * them to 16 bits and passes them to the WAV writer.
 */
#include "engine/audio/OpenAlAudioBackend.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <unordered_map>

#include "engine/core/Log.h"

namespace lapline {

// Owns the device and the context. A factory that fails halfway just returns, and this destructor
// releases whatever was opened by then.
struct OpenAlAudioBackend::Impl {
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    LPALCRENDERSAMPLESSOFT renderSamples = nullptr;
    std::string deviceName;
    std::unordered_map<AudioVoiceId, AudioVoiceParams> sent;  // what each voice was last given

    ~Impl() {
        if (context) {
            // The order matters: a context should not be current when destroyed, and its device
            // can only be closed after it is gone.
            alcMakeContextCurrent(nullptr);
            alcDestroyContext(context);
        }
        // An open device left at exit makes the library complain ("1 device not closed").
        if (device) alcCloseDevice(device);
    }
    bool MakeContext(const ALCint* attrs, std::string& error) {
        context = alcCreateContext(device, attrs);
        if (!context || !alcMakeContextCurrent(context)) {
            error = "OpenAL could not make a context on " + deviceName;
            return false;
        }
        return true;
    }
};

OpenAlAudioBackend::OpenAlAudioBackend(std::unique_ptr<Impl> impl, bool loopback, int sampleRate)
    : impl_(std::move(impl)), loopback_(loopback), sampleRate_(sampleRate) {
    // Applies to the current context, so MakeContext must have succeeded before this constructor
    // runs.
    alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
}

// The destructor body runs before the members are destroyed, so the recording is closed while the
// device still exists.
OpenAlAudioBackend::~OpenAlAudioBackend() { FinishRecording(); }

std::unique_ptr<OpenAlAudioBackend> OpenAlAudioBackend::OpenDevice(std::string& error) {
    auto impl = std::make_unique<Impl>();
    impl->device = alcOpenDevice(nullptr);
    if (!impl->device) {
        error = "OpenAL found no audio device";
        return nullptr;
    }
    const ALCchar* name = alcGetString(impl->device, ALC_DEVICE_SPECIFIER);
    impl->deviceName = name ? name : "the default device";
    if (!impl->MakeContext(nullptr, error)) return nullptr;
    // The sound card chooses its own rate, so it is asked for; a loopback device is given one
    // instead.
    ALCint rate = 0;
    alcGetIntegerv(impl->device, ALC_FREQUENCY, 1, &rate);
    return std::unique_ptr<OpenAlAudioBackend>(new OpenAlAudioBackend(std::move(impl), false, rate));
}

std::unique_ptr<OpenAlAudioBackend> OpenAlAudioBackend::OpenLoopback(std::string& error, int sampleRate) {
    if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) {
        error = "this OpenAL has no loopback device (ALC_SOFT_loopback)";
        return nullptr;
    }
    // Extension functions are not linked directly; their addresses are fetched at run time and may
    // be null, hence the checks below.
    auto open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    auto impl = std::make_unique<Impl>();
    impl->renderSamples = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    impl->device = open ? open(nullptr) : nullptr;
    if (!impl->device || !impl->renderSamples) {
        error = "OpenAL could not open a loopback device";
        return nullptr;
    }
    impl->deviceName = "a loopback device";
    // Float output: the mix is converted to 16 bits here, where going past full scale is seen
    // and counted instead of being hidden by the library's limiter and dither.
    const ALCint attrs[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_FLOAT_SOFT,
                            ALC_FREQUENCY, sampleRate, ALC_HRTF_SOFT, ALC_FALSE, 0};
    if (!impl->MakeContext(attrs, error)) return nullptr;
    return std::unique_ptr<OpenAlAudioBackend>(new OpenAlAudioBackend(std::move(impl), true, sampleRate));
}

AudioBufferId OpenAlAudioBackend::CreateBuffer(const AudioBufferData& data) {
    if (data.samples.empty() || (data.channels != 1 && data.channels != 2)) return 0;
    ALuint b = 0;
    // OpenAL keeps an error until it is read. Clearing it here stops an earlier failure from being
    // blamed on this buffer.
    alGetError();
    alGenBuffers(1, &b);
    alBufferData(b, data.channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, data.samples.data(),
                 static_cast<ALsizei>(data.samples.size_bytes()), data.sampleRate);
    if (alGetError() != AL_NO_ERROR) {
        // The name may have been made before the upload failed, so it is given back.
        if (b) alDeleteBuffers(1, &b);
        return 0;
    }
    return b;
}

void OpenAlAudioBackend::DestroyBuffer(AudioBufferId buffer) {
    ALuint b = buffer;
    if (b) alDeleteBuffers(1, &b);
}

AudioVoiceId OpenAlAudioBackend::CreateVoice() {
    ALuint s = 0;
    alGetError();
    alGenSources(1, &s);
    if (alGetError() != AL_NO_ERROR) return 0;
    return s;
}

void OpenAlAudioBackend::DestroyVoice(AudioVoiceId voice) {
    ALuint s = voice;
    if (!s) return;
    // OpenAL may hand out the same name again. With the old entry left in place, SetParams would
    // hold back settings that the new voice has never received.
    impl_->sent.erase(voice);
    alSourceStop(s);
    alDeleteSources(1, &s);
}

void OpenAlAudioBackend::SetParams(AudioVoiceId voice, const AudioVoiceParams& p) {
    if (!voice) return;
    // Every property set makes the library queue an update of the voice: only changes are sent.
    auto [it, fresh] = impl_->sent.try_emplace(voice, p);
    // For a new voice the entry was just filled with `p` and would show no change, so `fresh`
    // forces the whole set to be sent.
    const AudioVoiceParams& was = it->second;
    if (fresh || p.gain != was.gain) alSourcef(voice, AL_GAIN, std::max(0.f, p.gain));
    // AL_PITCH has to be positive, so a pitch of 0 or less plays at a hundredth of the speed
    // instead of raising an error.
    if (fresh || p.pitch != was.pitch) alSourcef(voice, AL_PITCH, std::clamp(p.pitch, 0.01f, 8.f));
    if (fresh || p.loop != was.loop) alSourcei(voice, AL_LOOPING, p.loop ? AL_TRUE : AL_FALSE);
    // A flat voice is placed relative to the listener, at the origin below, so it stays at the
    // listener's position wherever that moves.
    if (fresh || p.spatial != was.spatial) alSourcei(voice, AL_SOURCE_RELATIVE, p.spatial ? AL_FALSE : AL_TRUE);
    // A change of `spatial` also resends the position, since the two modes read it differently.
    // While a voice is flat, its position is ignored.
    if (fresh || p.spatial != was.spatial || (p.spatial && p.position != was.position)) {
        const glm::vec3 at = p.spatial ? p.position : glm::vec3(0.f);
        alSource3f(voice, AL_POSITION, at.x, at.y, -at.z);
    }
    // Stores the values as asked for, not as clamped, so the next comparison is like with like.
    it->second = p;
}

void OpenAlAudioBackend::Play(AudioVoiceId voice, AudioBufferId buffer, const AudioVoiceParams& params) {
    if (!voice) return;
    // OpenAL refuses a new AL_BUFFER on a playing source, so the voice is stopped first. The
    // parameters go in before the start, so the first samples already have the right gain and
    // place.
    alSourceStop(voice);
    alSourcei(voice, AL_BUFFER, static_cast<ALint>(buffer));
    SetParams(voice, params);
    if (buffer) alSourcePlay(voice);
}

void OpenAlAudioBackend::Stop(AudioVoiceId voice) {
    if (voice) alSourceStop(voice);
}

bool OpenAlAudioBackend::IsPlaying(AudioVoiceId voice) const {
    if (!voice) return false;
    ALint state = AL_STOPPED;
    alGetSourcei(voice, AL_SOURCE_STATE, &state);
    return state == AL_PLAYING;
}

void OpenAlAudioBackend::SetListener(float gain, const glm::vec3& position, const glm::vec3& forward, const glm::vec3& up) {
    alListenerf(AL_GAIN, std::max(0.f, gain));
    // OpenAL's world is right-handed and the engine's left-handed (+z forward): every z flips on
    // the way in, positions and directions alike.
    alListener3f(AL_POSITION, position.x, position.y, -position.z);
    const ALfloat orientation[6] = {forward.x, forward.y, -forward.z, up.x, up.y, -up.z};
    alListenerfv(AL_ORIENTATION, orientation);
}

void OpenAlAudioBackend::Advance(double seconds) {
    if (!loopback_ || seconds <= 0.0) return;
    // Carries the fraction of a frame over, so that rounding does not build up: at 44100 Hz, 0.016
    // s is 705.6 frames, so 705 are rendered and 0.6 is kept; the next step has 706.2 and renders
    // 706.
    pendingFrames_ += seconds * sampleRate_;
    const double whole = std::floor(pendingFrames_);
    pendingFrames_ -= whole;
    if (whole >= 1.0) Render(static_cast<std::size_t>(whole));
}

void OpenAlAudioBackend::Render(std::size_t frames) {
    if (!loopback_ || frames == 0) return;
    // One float per channel for each frame, interleaved.
    mix_.resize(frames * kLoopbackChannels);
    impl_->renderSamples(impl_->device, mix_.data(), static_cast<ALCsizei>(frames));
    block_.resize(mix_.size());
    for (std::size_t i = 0; i < mix_.size(); ++i) {
        const float x = mix_[i];
        const float m = std::fabs(x);
        // Peak and clip count are taken before clamping. `clipped_` counts single samples, so a
        // frame too loud in both channels adds 2.
        if (m > peak_) peak_ = m;
        if (m > 1.f) ++clipped_;
        // 0.5 becomes 16384 and 1.5 is held at 32767. Without the clamp, the cast to 16 bits could
        // wrap a loud peak to the opposite sign.
        block_[i] = static_cast<std::int16_t>(std::lround(std::clamp(x, -1.f, 1.f) * 32767.f));
    }
    framesRendered_ += frames;
    wav_.Write(block_);
}

// Only a loopback device can be recorded, because Render is the only place where the mix passes
// through this class.
bool OpenAlAudioBackend::RecordTo(const std::string& wavPath) {
    if (!loopback_) return false;
    return wav_.Open(wavPath, kLoopbackChannels, sampleRate_);
}

bool OpenAlAudioBackend::FinishRecording() { return wav_.Close(); }

std::string OpenAlAudioBackend::Describe() const {
    return "OpenAL Soft on " + impl_->deviceName + " at " + std::to_string(sampleRate_) + " Hz";
}

}  // namespace lapline
