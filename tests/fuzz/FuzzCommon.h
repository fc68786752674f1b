#pragma once
// Shared set-up of the fuzz targets: quiet logs, the tree's content folder, a private data folder.
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/platform/ContentDir.h"
#include "engine/platform/DataDir.h"

namespace lapline::fuzz {

inline std::string_view Text(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// Logs go nowhere (a fuzzer feeds nothing but bad input); the content folder is this tree's.
inline void Init() {
    Log::SetStderrLevel(LogLevel::None);
    const char* content = std::getenv("LAPLINE_CONTENT_DIR");
    ContentDir::SetOverride(content ? content : LAPLINE_SOURCE_DIR "/content");
}

// A fresh data folder for this process, in memory when the system offers one (/dev/shm).
inline std::string MakeDataDir() {
    std::string pattern = (access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp") + std::string("/lapline-fuzz-XXXXXX");
    if (!mkdtemp(pattern.data())) {
        std::perror("mkdtemp");
        std::abort();
    }
    DataDir::SetOverride(pattern);
    return pattern;
}

// A property of the code under test that does not hold: a crash the fuzzer keeps.
[[noreturn]] inline void Broken(const char* what) {
    std::fprintf(stderr, "fuzz: %s\n", what);
    std::abort();
}

}  // namespace lapline::fuzz
