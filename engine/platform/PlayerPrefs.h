#pragma once
#include <string>

namespace lapline {

// The key–value preference store: small typed values (string, int, float) that survive restarts.
// Kept in "prefs.json" in the data folder, one member per key:
//   {"cohort":{"type":"string","value":"Control"},"runs":{"type":"int","value":3}}
// Loaded on first access; every change rewrites the file crash-safe (changes are rare), through
// the background file writer (SafeFile), which logs a failure. An
// unreadable file is kept aside as "prefs.json.corrupt-<UTC time>" and the store starts empty.
class PlayerPrefs {
public:
    static void SetString(const std::string& key, const std::string& value);
    static std::string GetString(const std::string& key, const std::string& defaultValue = "");
    static void SetInt(const std::string& key, int value);
    static int GetInt(const std::string& key, int defaultValue = 0);
    // Not-a-number and infinities cannot be stored (JSON has no form for them): logged, ignored.
    static void SetFloat(const std::string& key, float value);
    static float GetFloat(const std::string& key, float defaultValue = 0.0f);

    // A Get of a key stored with another type returns its default; HasKey is true for any type.
    static bool HasKey(const std::string& key);
    static void DeleteKey(const std::string& key);
    static void DeleteAll();

    // Writes the store now, after the writes queued before; false (logged) if the file could not
    // be written. Changes already save themselves, so this only retries after a failed write.
    static bool Save();

    // Forgets the state in memory; the next access reads the file again.
    static void Reset();

    static constexpr const char* FileName = "prefs.json";
};

}  // namespace lapline
