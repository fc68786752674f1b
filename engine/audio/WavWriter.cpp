/*
 * Streams interleaved 16-bit samples into a WAV file whose length is not known until the end. Open
 * writes a header that claims no data, Write appends samples through a small stack buffer, and
 * Close seeks back to put the real sizes in. A failed write does not stop the stream; it sets
 * failed_, which Close reports.
 */
#include "engine/audio/WavWriter.h"

#include <cerrno>
#include <cstring>

#include "engine/core/Log.h"

namespace lapline {
namespace {
void Put16(unsigned char* p, std::uint32_t v) {
    p[0] = static_cast<unsigned char>(v & 0xFF);
    p[1] = static_cast<unsigned char>((v >> 8) & 0xFF);
}
void Put32(unsigned char* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>((v >> (8 * i)) & 0xFF);
}
// The 44-byte header of a PCM file holding `dataBytes` of samples.
void Header(unsigned char (&h)[44], int channels, int rate, std::uint32_t dataBytes) {
    std::memcpy(h, "RIFF", 4);
    // RIFF counts what follows its first 8 bytes: 44 - 8 = 36 bytes of header, plus the samples.
    Put32(h + 4, 36 + dataBytes);
    std::memcpy(h + 8, "WAVEfmt ", 8);
    Put32(h + 16, 16);
    Put16(h + 20, 1);  // PCM
    Put16(h + 22, static_cast<std::uint32_t>(channels));
    Put32(h + 24, static_cast<std::uint32_t>(rate));
    Put32(h + 28, static_cast<std::uint32_t>(rate * channels * 2));
    Put16(h + 32, static_cast<std::uint32_t>(channels * 2));
    Put16(h + 34, 16);
    std::memcpy(h + 36, "data", 4);
    Put32(h + 40, dataBytes);
}
}  // namespace

WavWriter::~WavWriter() { Close(); }

bool WavWriter::Open(const std::string& path, int channels, int sampleRate) {
    // An earlier recording is completed before file_ is replaced, or its header would keep
    // claiming no samples.
    Close();
    file_ = std::fopen(path.c_str(), "wb");
    if (!file_) {
        Log::Error("Cannot write the audio file " + path + ": " + std::strerror(errno));
        return false;
    }
    path_ = path;
    channels_ = channels;
    sampleRate_ = sampleRate;
    frames_ = 0;
    failed_ = false;
    unsigned char h[44];
    Header(h, channels_, sampleRate_, 0);
    if (std::fwrite(h, 1, sizeof h, file_) != sizeof h) failed_ = true;
    return true;
}

void WavWriter::Write(std::span<const std::int16_t> interleaved) {
    if (!file_ || interleaved.empty()) return;
    unsigned char buf[4096];
    std::size_t n = 0;
    for (std::int16_t s : interleaved) {
        // Going through uint16_t keeps the two's complement bits: -2 becomes 0xFFFE and is stored
        // as FE FF.
        Put16(buf + n, static_cast<std::uint16_t>(s));
        n += 2;
        if (n == sizeof buf) {
            if (std::fwrite(buf, 1, n, file_) != n) failed_ = true;
            n = 0;
        }
    }
    if (n && std::fwrite(buf, 1, n, file_) != n) failed_ = true;
    frames_ += interleaved.size() / static_cast<std::size_t>(channels_);
}

bool WavWriter::Close() {
    // A second Close, or the destructor after Close, ends here and repeats the stored result.
    if (!file_) return !failed_;
    // RIFF sizes are 32-bit: past 4 GiB the header says the most it can.
    const std::uint64_t bytes = frames_ * static_cast<std::uint64_t>(channels_) * 2;
    // The cap leaves room for the 36 that Header adds, so the RIFF size cannot wrap past 32 bits.
    const std::uint32_t dataBytes = bytes > 0xFFFFFFFFull - 36 ? 0xFFFFFFFFu - 36 : static_cast<std::uint32_t>(bytes);
    unsigned char h[44];
    Header(h, channels_, sampleRate_, dataBytes);
    if (std::fseek(file_, 0, SEEK_SET) != 0 || std::fwrite(h, 1, sizeof h, file_) != sizeof h) failed_ = true;
    if (std::fclose(file_) != 0) failed_ = true;
    file_ = nullptr;
    if (failed_) Log::Error("The audio file " + path_ + " could not be written completely");
    return !failed_;
}

}  // namespace lapline
