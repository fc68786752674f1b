#pragma once
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/platform/SafeFile.h"

namespace lapline {

// A fresh folder under the system's temporary folder, removed with everything in it at the end.
// What it reads and removes it reads after the background file writer is done.
class TempFolder {
public:
    TempFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "lapline-test-XXXXXX").string();
        if (::mkdtemp(pattern.data())) path_ = pattern;
    }
    ~TempFolder() {
        SafeFile::Flush();
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& Path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

    // The bytes of the file `name` in the folder; empty when it cannot be read.
    std::string Read(const std::string& name) const {
        SafeFile::Flush();
        std::ifstream in(*this / name, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // Names of the entries of `sub` (the folder itself by default), sorted.
    std::vector<std::string> Entries(const std::string& sub = "") const {
        SafeFile::Flush();
        std::vector<std::string> names;
        std::error_code ec;
        for (auto& e : std::filesystem::directory_iterator(sub.empty() ? path_ : path_ + "/" + sub, ec)) {
            names.push_back(e.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }

private:
    std::string path_;
};

}  // namespace lapline
