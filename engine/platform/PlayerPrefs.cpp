#include "engine/platform/PlayerPrefs.h"

#include <cfloat>
#include <cmath>
#include <limits>
#include <map>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/platform/DataDir.h"
#include "engine/platform/SafeFile.h"

namespace lapline {
namespace {

using Value = std::variant<std::string, int, float>;

struct Store {
    bool loaded = false;
    std::string path;                    // the file the entries belong to
    std::map<std::string, Value> entries;  // sorted, so the file is written in a stable order
    // Set when an unreadable file could not be moved aside: writing would destroy it.
    bool writeBlocked = false;
};

Store& State() { static Store s; return s; }

const char* TypeName(const Value& v) {
    switch (v.index()) {
        case 0: return "string";
        case 1: return "int";
        default: return "float";
    }
}

// JSON text must be UTF-8; a value that cannot be written would make every later save fail.
bool IsValidUtf8(const std::string& text) {
    try {
        (void)nlohmann::json(text).dump();
        return true;
    } catch (const nlohmann::json::exception&) {
        return false;
    }
}

bool ParseEntry(const nlohmann::json& j, Value& out) {
    if (!j.is_object() || !j.contains("type") || !j.contains("value") || !j["type"].is_string()) {
        return false;
    }
    const std::string& type = j["type"].get_ref<const std::string&>();
    const nlohmann::json& value = j["value"];
    if (type == "string" && value.is_string()) {
        out = value.get<std::string>();
        return true;
    }
    if (type == "int" && value.is_number_integer()) {
        if (value.is_number_unsigned()) {
            auto u = value.get<std::uint64_t>();
            if (u > static_cast<std::uint64_t>(std::numeric_limits<int>::max())) return false;
            out = static_cast<int>(u);
            return true;
        }
        auto i = value.get<std::int64_t>();
        if (i < std::numeric_limits<int>::min() || i > std::numeric_limits<int>::max()) return false;
        out = static_cast<int>(i);
        return true;
    }
    if (type == "float" && value.is_number()) {
        double d = value.get<double>();
        if (!std::isfinite(d) || std::fabs(d) > FLT_MAX) return false;
        out = static_cast<float>(d);
        return true;
    }
    return false;
}

// Rewrites the file: through the background file writer, or at once with the result (`wait`).
bool Write(bool wait = false) {
    Store& s = State();
    if (s.writeBlocked) {
        Log::Error("Preferences not saved: the unreadable " + s.path + " could not be kept aside");
        return false;
    }
    if (s.path.empty()) return false;  // the data folder refused the name; already logged
    nlohmann::json root = nlohmann::json::object();
    for (const auto& [key, value] : s.entries) {
        nlohmann::json entry = {{"type", TypeName(value)}};
        std::visit([&](const auto& v) { entry["value"] = v; }, value);
        root[key] = std::move(entry);
    }
    if (wait) return SafeFile::WriteAtomic(s.path, root.dump() + "\n");
    SafeFile::WriteAtomicInBackground(s.path, root.dump() + "\n");
    return true;
}

// Keeps an unreadable file under a new name; returns that name, or empty and blocks writing.
std::string KeepAside(Store& s) {
    std::string kept = SafeFile::MoveAside(s.path, SafeFile::CorruptName(s.path).substr(s.path.size()));
    if (kept.empty()) s.writeBlocked = true;
    return kept;
}

void Load(Store& s, const std::string& path) {
    s = Store{};
    s.loaded = true;
    s.path = path;
    if (path.empty() || !SafeFile::Exists(path)) return;

    std::string text;
    std::string reason;
    nlohmann::json root;
    switch (SafeFile::Read(path, text)) {
    case SafeFile::ReadStatus::Missing: return;
    case SafeFile::ReadStatus::Failed:
        // The read itself failed (logged with the reason): nothing is known of the content, so
        // the file stays where it is and is not written over.
        s.writeBlocked = true;
        Log::Error("Preference file " + path + " cannot be read; it is left as it is and preferences will not be saved");
        return;
    case SafeFile::ReadStatus::Ok: break;
    }
    {
        try {
            root = nlohmann::json::parse(text);
            if (!root.is_object()) reason = "not a JSON object";
        } catch (const nlohmann::json::exception& e) {  // parse errors and number overflows
            reason = e.what();
        }
    }
    if (!reason.empty()) {
        std::string kept = KeepAside(s);
        if (kept.empty()) {
            Log::Error("Preference file " + path + " is unreadable (" + reason +
                       ") and could not be kept aside; preferences will not be saved");
        } else {
            Log::Error("Preference file " + path + " is unreadable (" + reason + "); kept as " +
                       kept + ", starting with no preferences");
        }
        return;
    }

    std::vector<std::string> badKeys;
    for (const auto& [key, entry] : root.items()) {
        Value value;
        if (ParseEntry(entry, value)) {
            s.entries.emplace(key, std::move(value));
        } else {
            badKeys.push_back(key);
        }
    }
    if (badKeys.empty()) return;
    // Keep the original file whole, and rewrite the readable entries so they are not lost.
    std::string list;
    for (const auto& k : badKeys) list += (list.empty() ? "\"" : ", \"") + k + "\"";
    std::string kept = KeepAside(s);
    if (kept.empty()) {
        Log::Error("Preference file " + path + " has unreadable entries (" + list +
                   ") and could not be kept aside; preferences will not be saved");
        return;
    }
    Log::Error("Preference file " + path + " has unreadable entries (" + list + "); kept as " +
               kept + ", the other preferences are kept");
    Write();
}

Store& Loaded() {
    Store& s = State();
    // Follows a change of the data folder: the store belongs to the folder's file.
    std::string path = DataDir::Resolve(PlayerPrefs::FileName);
    if (!s.loaded || path != s.path) Load(s, path);
    return s;
}

bool CheckText(const char* what, const std::string& key, const std::string* value) {
    if (!IsValidUtf8(key) || (value && !IsValidUtf8(*value))) {
        Log::Error(std::string("PlayerPrefs.") + what + ": key or value is not valid UTF-8; not stored");
        return false;
    }
    return true;
}

void Set(const std::string& key, Value value) {
    Store& s = Loaded();
    auto it = s.entries.find(key);
    if (it != s.entries.end() && it->second == value) return;  // unchanged: no write
    s.entries[key] = std::move(value);
    Write();
}

template <typename T>
T Get(const std::string& key, const T& defaultValue) {
    Store& s = Loaded();
    auto it = s.entries.find(key);
    if (it == s.entries.end()) return defaultValue;
    const T* v = std::get_if<T>(&it->second);
    return v ? *v : defaultValue;
}

}  // namespace

void PlayerPrefs::SetString(const std::string& key, const std::string& value) {
    if (CheckText("SetString", key, &value)) Set(key, value);
}

std::string PlayerPrefs::GetString(const std::string& key, const std::string& defaultValue) {
    return Get<std::string>(key, defaultValue);
}

void PlayerPrefs::SetInt(const std::string& key, int value) {
    if (CheckText("SetInt", key, nullptr)) Set(key, value);
}

int PlayerPrefs::GetInt(const std::string& key, int defaultValue) { return Get<int>(key, defaultValue); }

void PlayerPrefs::SetFloat(const std::string& key, float value) {
    if (!std::isfinite(value)) {
        Log::Error("PlayerPrefs.SetFloat: " + key + " must be a finite number; not stored");
        return;
    }
    if (CheckText("SetFloat", key, nullptr)) Set(key, value);
}

float PlayerPrefs::GetFloat(const std::string& key, float defaultValue) {
    return Get<float>(key, defaultValue);
}

bool PlayerPrefs::HasKey(const std::string& key) { return Loaded().entries.count(key) > 0; }

void PlayerPrefs::DeleteKey(const std::string& key) {
    Store& s = Loaded();
    if (s.entries.erase(key) > 0) Write();
}

void PlayerPrefs::DeleteAll() {
    Store& s = Loaded();
    s.entries.clear();
    Write();
}

bool PlayerPrefs::Save() {
    Loaded();
    return Write(true);
}

void PlayerPrefs::Reset() { State() = Store{}; }

}  // namespace lapline
