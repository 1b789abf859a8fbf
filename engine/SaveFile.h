#pragma once
// The platform's save-data package: typed values under text keys in a local
// file of the data folder (bool, int, 64-bit int, float, text, list of int and
// JSON-text records). Settings name the file; the default settings name the
// one default file. Reads are typed: a key holding another kind reads as the
// default. Every write is committed before it returns (a killed process loses
// none); Save() makes the file's writes durable against power loss too.
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

struct SaveSettings {
    // File name inside Application::persistentDataPath(), without extension.
    // Letters, digits, ' ', '_', '-' and '.' only, not starting with '.'.
    std::string fileName = "SaveData";
};

class SaveFile {
public:
    using Settings = SaveSettings;
    static constexpr const char* kExtension = ".sav";

    static Settings DefaultSettings() { return Settings{}; }
    // Full path of the settings' file; empty when the file name is not allowed.
    static std::string FilePath(const Settings& settings = {});

    // Setters return false when the value could not be committed (logged).
    static bool SetBool(const std::string& key, bool value, const Settings& settings = {});
    static bool GetBool(const std::string& key, bool defaultValue = false, const Settings& settings = {});
    static bool SetInt(const std::string& key, int value, const Settings& settings = {});
    static int GetInt(const std::string& key, int defaultValue = 0, const Settings& settings = {});
    static bool SetLong(const std::string& key, int64_t value, const Settings& settings = {});
    static int64_t GetLong(const std::string& key, int64_t defaultValue = 0, const Settings& settings = {});
    static bool SetFloat(const std::string& key, float value, const Settings& settings = {});
    static float GetFloat(const std::string& key, float defaultValue = 0.f, const Settings& settings = {});
    static bool SetString(const std::string& key, const std::string& value, const Settings& settings = {});
    static std::string GetString(const std::string& key, const std::string& defaultValue = "",
                                 const Settings& settings = {});
    static bool SetIntList(const std::string& key, const std::vector<int>& value, const Settings& settings = {});
    static std::vector<int> GetIntList(const std::string& key, const std::vector<int>& defaultValue = {},
                                       const Settings& settings = {});
    // A record as JSON text; text that is not JSON is refused (logged, false).
    static bool SetJson(const std::string& key, const std::string& json, const Settings& settings = {});
    static std::string GetJson(const std::string& key, const std::string& defaultValue = "",
                               const Settings& settings = {});

    static bool HasKey(const std::string& key, const Settings& settings = {});
    static bool DeleteKey(const std::string& key, const Settings& settings = {});
    static bool DeleteAll(const Settings& settings = {});
    // Syncs the file's writes so far to disk; false (logged) when it could not.
    static bool Save(const Settings& settings = {});
    // Removes the file itself (absent is fine); the next use starts an empty one.
    static bool DeleteFile(const Settings& settings = {});

    // Closes every open file; the next call opens again under the current data folder.
    static void ResetForTests();
};

}  // namespace engine
