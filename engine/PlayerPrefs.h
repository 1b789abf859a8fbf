#pragma once
// The engine's key-value preference store: an int, a float or a text per key,
// in one file of the data folder. Reads are typed: a key holding another kind
// reads as the default. Every write is committed to disk before it returns.
#include <string>

namespace engine {

class PlayerPrefs {
public:
    // File name inside Application::persistentDataPath().
    static constexpr const char* kFileName = "PlayerPrefs.db";

    // Setters return false when the value could not be committed (logged).
    static bool SetInt(const std::string& key, int value);
    static int GetInt(const std::string& key, int defaultValue = 0);
    static bool SetFloat(const std::string& key, float value);
    static float GetFloat(const std::string& key, float defaultValue = 0.f);
    static bool SetString(const std::string& key, const std::string& value);
    static std::string GetString(const std::string& key, const std::string& defaultValue = "");
    static bool HasKey(const std::string& key);
    static bool DeleteKey(const std::string& key);
    static bool DeleteAll();
    // Writes survive a killed process as they return; this makes them durable against power loss too.
    static void Save();

    // Closes the file; the next call opens it again under the current data folder.
    static void ResetForTests();
};

}  // namespace engine
