#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/Asset.h"

namespace lapline {

// A sound, decoded once into 16-bit samples: named in content by its file path (".ogg" Ogg
// Vorbis or ".wav" PCM), and known by its file name without the folder and extension ("Coin"
// for "audio/Coin.ogg").
class AudioClip final : public Asset {
public:
    // Decodes the file at `fullPath` (a path on disk); null with `error` set when it is missing,
    // of an unknown kind or cannot be decoded.
    static std::shared_ptr<AudioClip> LoadFile(const std::string& fullPath, std::string& error);
    // A clip made from samples (interleaved when two channels).
    static std::shared_ptr<AudioClip> FromSamples(std::string name, std::vector<std::int16_t> samples, int channels,
                                                  int frequency);

    const std::string& name() const { return name_; }
    int channels() const { return channels_; }
    int frequency() const { return frequency_; }
    std::size_t samplesPerChannel() const { return channels_ ? samples_.size() / channels_ : 0; }
    float length() const { return frequency_ ? static_cast<float>(samplesPerChannel()) / frequency_ : 0.f; }
    const std::vector<std::int16_t>& samples() const { return samples_; }

private:
    std::string name_;
    int channels_ = 1;
    int frequency_ = 48000;
    std::vector<std::int16_t> samples_;
};

}  // namespace lapline
