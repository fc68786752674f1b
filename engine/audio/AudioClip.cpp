/*
 * Turns sound files into interleaved 16-bit samples and registers that as the asset loader for
 * clips. LoadFile picks the decoder by file extension: a WAV file is decoded before it returns,
 * while for Ogg Vorbis it reads just the header and leaves the samples to a future. The first call
 * of samples() collects that future, so code that needs the samples has to go through it rather
 * than read samples_.
 */
#include "engine/audio/AudioClip.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>

#include "engine/core/Log.h"
#include "engine/platform/ContentDir.h"
#include "engine/platform/SafeFile.h"

namespace lapline {
namespace {

struct VorbisFile {
    OggVorbis_File vf;
    // Set once ov_fopen has succeeded; ov_clear, which also closes the file, must run only then.
    bool open = false;
    ~VorbisFile() {
        if (open) ov_clear(&vf);
    }
};

// Reads the header: null with `error` set when the file is not one the game plays. The decoder's
// state points into itself, so it stays where it was opened (on the heap).
std::unique_ptr<VorbisFile> OpenVorbis(const std::string& path, int& channels, int& rate, std::string& error) {
    auto file = std::make_unique<VorbisFile>();
    if (ov_fopen(path.c_str(), &file->vf) != 0) {
        error = path + " is not an Ogg Vorbis file";
        return nullptr;
    }
    file->open = true;
    const vorbis_info* info = ov_info(&file->vf, -1);
    channels = info ? info->channels : 0;
    rate = info ? static_cast<int>(info->rate) : 0;
    if (channels < 1 || channels > 2 || rate <= 0) {
        error = path + ": only mono and stereo sounds are played";
        return nullptr;
    }
    return file;
}

bool DecodeVorbis(VorbisFile& file, const std::string& path, int channels, std::vector<std::int16_t>& out,
                  std::string& error) {
    OggVorbis_File& vf = file.vf;
    // Frames per channel, or a negative code when unknown; it only sizes the reserve, so 48000
    // stereo frames make room for 96000 samples.
    const ogg_int64_t total = ov_pcm_total(&vf, -1);
    if (total > 0) out.reserve(static_cast<std::size_t>(total) * static_cast<std::size_t>(channels));
    char buf[8192];
    int section = 0;
    for (;;) {
        const long n = ov_read(&vf, buf, sizeof buf, 0 /*little endian*/, 2, 1, &section);
        if (n == 0) break;
        if (n < 0) {
            // A hole in the stream (a lost page) is skipped, as players do.
            if (n == OV_HOLE) continue;
            error = path + ": the Vorbis stream is damaged";
            return false;
        }
        const std::size_t before = out.size();
        // n counts bytes: 4096 of them add 2048 samples. They are copied as they are, so the
        // little-endian order asked of ov_read has to be the host's own.
        out.resize(before + static_cast<std::size_t>(n) / 2);
        std::memcpy(out.data() + before, buf, static_cast<std::size_t>(n) / 2 * 2);
    }
    return true;
}

// Reads a little-endian number of up to four bytes, taking the last byte first: the hex bytes 34
// 12 give 0x12, then 0x1234.
std::uint32_t Le(const unsigned char* p, int bytes) {
    std::uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | p[i];
    return v;
}

// RIFF/WAVE with 8-, 16-bit integer or 32-bit float PCM, mono or stereo.
bool DecodeWav(const std::string& path, std::vector<std::int16_t>& out, int& channels, int& rate, std::string& error) {
    std::string bytes;
    if (!SafeFile::ReadAll(path, bytes)) {
        error = "cannot read " + path;
        return false;
    }
    const auto* d = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t size = bytes.size();
    if (size < 12 || std::memcmp(d, "RIFF", 4) != 0 || std::memcmp(d + 8, "WAVE", 4) != 0) {
        error = path + " is not a WAV file";
        return false;
    }
    int format = 0, bits = 0;
    channels = 0;
    rate = 0;
    const unsigned char* data = nullptr;
    std::size_t dataSize = 0;
    for (std::size_t at = 12; at + 8 <= size;) {
        const std::uint32_t len = Le(d + at + 4, 4);
        const std::size_t body = at + 8;
        // A chunk that claims more bytes than the file has is cut to what is there, so a truncated
        // recording still plays up to its end.
        const std::size_t avail = std::min<std::size_t>(len, size - body);
        if (std::memcmp(d + at, "fmt ", 4) == 0 && avail >= 16) {
            format = static_cast<int>(Le(d + body, 2));
            channels = static_cast<int>(Le(d + body + 2, 2));
            rate = static_cast<int>(Le(d + body + 4, 4));
            bits = static_cast<int>(Le(d + body + 14, 2));
            // The extensible form keeps the actual format code in the first two bytes of its
            // sub-format, at offset 24, hence the 26 bytes needed.
            if (format == 0xFFFE && avail >= 26) format = static_cast<int>(Le(d + body + 24, 2));  // extensible
        } else if (std::memcmp(d + at, "data", 4) == 0) {
            data = d + body;
            dataSize = avail;
        }
        // Chunks are padded to an even length that len leaves out: a len of 5 advances by 6.
        at = body + len + (len & 1);
    }
    const bool pcm = format == 1 && (bits == 8 || bits == 16);
    const bool flt = format == 3 && bits == 32;
    if (!data || channels < 1 || channels > 2 || rate <= 0 || !(pcm || flt)) {
        error = path + ": only 8- or 16-bit PCM or 32-bit float WAV files in mono or stereo are played";
        return false;
    }
    const std::size_t width = static_cast<std::size_t>(bits / 8);
    // Rounded down to whole frames: 11 bytes of 16-bit stereo are 5 samples, of which 4 are kept.
    const std::size_t n = dataSize / width / channels * channels;
    out.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        const unsigned char* p = data + i * width;
        if (bits == 8) {
            // 8-bit WAV is unsigned around 128: 0 becomes -32768, 128 becomes 0 and 255 becomes
            // 32512.
            out[i] = static_cast<std::int16_t>((static_cast<int>(p[0]) - 128) << 8);
        } else if (bits == 16) {
            out[i] = static_cast<std::int16_t>(Le(p, 2));
        } else {
            float f;
            std::uint32_t u = Le(p, 4);
            std::memcpy(&f, &u, 4);
            // Limited first, because a float beyond the 16-bit range has no defined conversion.
            f = f > 1.f ? 1.f : (f < -1.f ? -1.f : f);
            out[i] = static_cast<std::int16_t>(f * 32767.f);
        }
    }
    return true;
}

// Runs during static initialisation, for its side effect alone; nothing reads the value.
[[maybe_unused]] const bool kLoaderRegistered = [] {
    AssetDatabase::RegisterLoader<AudioClip>([](const std::string& path, std::string& error) -> std::shared_ptr<Asset> {
        const std::string full = ContentDir::Resolve(path);
        if (full.empty()) {
            error = "bad sound path " + path;
            return nullptr;
        }
        return AudioClip::LoadFile(full, error);
    });
    return true;
}();

}  // namespace

std::shared_ptr<AudioClip> AudioClip::LoadFile(const std::string& fullPath, std::string& error) {
    const std::filesystem::path p(fullPath);
    std::string ext = p.extension().string();
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (!SafeFile::Exists(fullPath)) {
        error = "no sound file " + fullPath;
        return nullptr;
    }
    auto clip = std::make_shared<AudioClip>();
    clip->name_ = p.stem().string();
    bool ok = false;
    if (ext == ".ogg") {
        std::shared_ptr<VorbisFile> file = OpenVorbis(fullPath, clip->channels_, clip->frequency_, error);
        if (!file) return nullptr;
        const int channels = clip->channels_;
        // Captures copies and a share of the decoder but not the clip, so the worker touches
        // nothing the clip's users can see.
        auto decode = [file, fullPath, channels] {
            Decoded d;
            if (!DecodeVorbis(*file, fullPath, channels, d.samples, d.error)) d.samples.clear();
            return d;
        };
#ifdef __EMSCRIPTEN__
        // No threads in the browser: decoded on first use.
        clip->decoding_ = std::async(std::launch::deferred, std::move(decode));
#else
        // The future of an async task waits in its destructor, so dropping a clip that is still
        // decoding blocks until the worker is done.
        clip->decoding_ = std::async(std::launch::async, std::move(decode));
#endif
        return clip;
    }
    if (ext == ".wav") ok = DecodeWav(fullPath, clip->samples_, clip->channels_, clip->frequency_, error);
    else error = fullPath + ": sounds are .ogg or .wav files";
    if (!ok) return nullptr;
    return clip;
}

const std::vector<std::int16_t>& AudioClip::samples() const {
    // Callers on several threads get one join, and the others wait for it. Clips from WAV files or
    // FromSamples have no valid future and already hold their samples.
    std::call_once(joined_, [this] {
        if (!decoding_.valid()) return;
        Decoded d = decoding_.get();
        if (!d.error.empty()) Log::Error(d.error);
        samples_ = std::move(d.samples);
    });
    return samples_;
}

std::shared_ptr<AudioClip> AudioClip::FromSamples(std::string name, std::vector<std::int16_t> samples, int channels,
                                                  int frequency) {
    auto clip = std::make_shared<AudioClip>();
    clip->name_ = std::move(name);
    clip->channels_ = channels == 2 ? 2 : 1;
    clip->frequency_ = frequency > 0 ? frequency : 48000;
    clip->samples_ = std::move(samples);
    return clip;
}

}  // namespace lapline
