/*
 * Imitates playback with nothing but clocks: a buffer is reduced to its length in seconds, and
 * Advance moves each playing voice along it. Buffers and voices live in slots that are reused once
 * freed, with id = index + 1, so that 0 can mean none. A voice marked as playing refers to a
 * buffer in use; Play and DestroyBuffer keep that rule and Advance depends on it.
 */
#include "engine/audio/NullAudioBackend.h"

#include <algorithm>
#include <cmath>

namespace lapline {

AudioBufferId NullAudioBackend::CreateBuffer(const AudioBufferData& data) {
    Buffer b;
    b.used = true;
    const int channels = data.channels > 0 ? data.channels : 1;
    // Samples are interleaved: 88200 of them in 2 channels at 44100 Hz are 44100 frames, or 1
    // second. Without a valid rate the length is 0.
    b.seconds = data.sampleRate > 0 ? static_cast<double>(data.samples.size() / channels) / data.sampleRate : 0.0;
    for (std::size_t i = 0; i < buffers_.size(); ++i) {
        if (!buffers_[i].used) {
            buffers_[i] = b;
            return static_cast<AudioBufferId>(i + 1);
        }
    }
    buffers_.push_back(b);
    return static_cast<AudioBufferId>(buffers_.size());
}

void NullAudioBackend::DestroyBuffer(AudioBufferId buffer) {
    if (buffer == 0 || buffer > buffers_.size()) return;
    buffers_[buffer - 1].used = false;
    // Voices on this buffer are stopped now, because the slot may be given to another sound and
    // Advance indexes with `buffer - 1`.
    for (auto& v : voices_)
        if (v.used && v.buffer == buffer) {
            v.buffer = 0;
            v.playing = false;
        }
}

AudioVoiceId NullAudioBackend::CreateVoice() {
    for (std::size_t i = 0; i < voices_.size(); ++i) {
        if (!voices_[i].used) {
            voices_[i] = Voice{};
            voices_[i].used = true;
            return static_cast<AudioVoiceId>(i + 1);
        }
    }
    voices_.push_back(Voice{});
    voices_.back().used = true;
    return static_cast<AudioVoiceId>(voices_.size());
}

NullAudioBackend::Voice* NullAudioBackend::Find(AudioVoiceId voice) {
    if (voice == 0 || voice > voices_.size() || !voices_[voice - 1].used) return nullptr;
    return &voices_[voice - 1];
}

const NullAudioBackend::Voice* NullAudioBackend::Find(AudioVoiceId voice) const {
    return const_cast<NullAudioBackend*>(this)->Find(voice);
}

void NullAudioBackend::DestroyVoice(AudioVoiceId voice) {
    if (Voice* v = Find(voice)) v->used = false;
}

void NullAudioBackend::Play(AudioVoiceId voice, AudioBufferId buffer, const AudioVoiceParams& params) {
    Voice* v = Find(voice);
    if (!v) return;
    v->buffer = buffer;
    v->position = 0.0;
    v->params = params;
    // An id of 0 or of a freed buffer leaves the voice stopped instead of failing.
    v->playing = buffer != 0 && buffer <= buffers_.size() && buffers_[buffer - 1].used;
}

void NullAudioBackend::Stop(AudioVoiceId voice) {
    if (Voice* v = Find(voice)) v->playing = false;
}

void NullAudioBackend::SetParams(AudioVoiceId voice, const AudioVoiceParams& params) {
    if (Voice* v = Find(voice)) v->params = params;
}

bool NullAudioBackend::IsPlaying(AudioVoiceId voice) const {
    const Voice* v = Find(voice);
    return v && v->playing;
}

void NullAudioBackend::Advance(double seconds) {
    for (auto& v : voices_) {
        if (!v.used || !v.playing) continue;
        const double length = buffers_[v.buffer - 1].seconds;
        // A negative pitch counts as 0, so the voice stands still and does not run backwards.
        v.position += seconds * std::max(0.f, v.params.pitch);
        if (v.position < length) continue;
        // Keeps the overshoot: in a 2 second loop, 1.9 plus 0.3 goes on from 0.2. An empty buffer
        // ends even when looping, as fmod by 0 is not a number.
        if (v.params.loop && length > 0.0) v.position = std::fmod(v.position, length);
        else v.playing = false;
    }
}

}  // namespace lapline
