#pragma once
#include <cstdint>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/assets/Asset.h"

namespace lapline {

// A sound, decoded once into 16-bit samples: named in content by its file path (".ogg" Ogg
// Vorbis or ".wav" PCM), and known by its file name without the folder and extension ("Coin"
// for "audio/Coin.ogg"). An Ogg Vorbis file's header is read at load (a file that is not one, or
// neither mono nor stereo, fails the load at once); its samples are decoded on a worker thread
// started then, so that loading the rest of a scene overlaps the decoding, and the first call that
// needs them waits for it. A stream found damaged while decoding logs its error then and leaves
// the clip empty: it plays nothing.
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
    std::size_t samplesPerChannel() const { return channels_ ? samples().size() / channels_ : 0; }
    float length() const { return frequency_ ? static_cast<float>(samplesPerChannel()) / frequency_ : 0.f; }
    // Waits for the decoding when it is still under way.
    const std::vector<std::int16_t>& samples() const;

private:
    struct Decoded {
        std::vector<std::int16_t> samples;
        std::string error;
    };
    std::string name_;
    int channels_ = 1;
    int frequency_ = 48000;
    mutable std::once_flag joined_;
    mutable std::future<Decoded> decoding_;
    mutable std::vector<std::int16_t> samples_;
};

}  // namespace lapline
