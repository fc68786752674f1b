#pragma once
#include <cstdint>
#include <cstdio>
#include <span>
#include <string>

namespace lapline {

// Writes 16-bit PCM samples into a RIFF/WAVE file as they come; the header's sizes are filled in
// when the file is closed (a run that dies early leaves a file whose header claims no samples).
class WavWriter {
public:
    WavWriter() = default;
    ~WavWriter();
    WavWriter(const WavWriter&) = delete;
    WavWriter& operator=(const WavWriter&) = delete;

    // False (and logged) when the file cannot be created.
    bool Open(const std::string& path, int channels, int sampleRate);
    void Write(std::span<const std::int16_t> interleaved);
    // Completes the header; false when a write failed at any point.
    bool Close();
    bool IsOpen() const { return file_ != nullptr; }
    std::uint64_t framesWritten() const { return frames_; }

private:
    std::FILE* file_ = nullptr;
    std::string path_;
    int channels_ = 2;
    int sampleRate_ = 48000;
    std::uint64_t frames_ = 0;
    bool failed_ = false;
};

}  // namespace lapline
