// The preference store's loader, through its file: any bytes load as entries or are kept aside,
// and the store keeps working (a value set is read back, after a reload too).
#include <fcntl.h>

#include <filesystem>

#include "FuzzCommon.h"
#include "engine/platform/PlayerPrefs.h"

using namespace lapline;

namespace {
std::string folder;

void WriteFile(const std::string& path, std::string_view bytes) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) {
        std::perror(path.c_str());
        std::abort();
    }
    ::close(fd);
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::Init();
    folder = fuzz::MakeDataDir();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) std::filesystem::remove_all(entry, ec);
    WriteFile(folder + "/" + PlayerPrefs::FileName, fuzz::Text(data, size));
    PlayerPrefs::Reset();
    (void)PlayerPrefs::GetString("cohort");
    (void)PlayerPrefs::GetInt("runs");
    (void)PlayerPrefs::GetFloat("volume");
    PlayerPrefs::SetInt("fuzz.check", 12345);
    if (PlayerPrefs::GetInt("fuzz.check") != 12345) fuzz::Broken("a value set is not read back");
    PlayerPrefs::Reset();
    if (PlayerPrefs::GetInt("fuzz.check") != 12345) fuzz::Broken("a value saved is not read back after a reload");
    return 0;
}
