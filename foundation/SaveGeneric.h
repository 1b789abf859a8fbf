#pragma once
// The game's typed key-value save store over the platform's save-data
// package; every persisted local key of the game goes through it. A key that
// is not a local record of the table in SaveRecords.h is reported once as an
// error (the call still goes through, so nothing stored is lost).
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/Log.h"
#include "engine/Reflection.h"
#include "engine/SaveFile.h"
#include "foundation/SaveRecords.h"

namespace Save {

class Generic {
public:
    // Two older files of the store; nothing writes them and Initialize deletes them.
    enum class SaveLocation { Default = 0, Progress = 1 };
    static engine::SaveSettings WorldProgressData() { return {"Progress"}; }
    static engine::SaveSettings HighscoreData() { return {"Highscore"}; }

    // T: bool, int, a 64-bit int, std::string, std::vector<int>, or a record (a registered
    // record, or one with to_json/from_json for nlohmann::ordered_json), kept as JSON text.
    template <class T>
    static T Get(const std::string& key, const T& defaultValue) {
        Initialize();
        return Get(key, defaultValue, m_defaultData);
    }
    template <class T>
    static T Get(const std::string& key, const T& defaultValue, const engine::SaveSettings& settings);

    // Returns false when the value could not be written (the package logs why).
    template <class T>
    static bool Set(const std::string& key, const T& value) {
        Initialize();
        return Set(key, value, m_defaultData);
    }
    template <class T>
    static bool Set(const std::string& key, const T& value, const engine::SaveSettings& settings);

    // A stored record, or none when the key is absent or the record unreadable (logged).
    template <class T>
    static std::optional<T> GetRecord(const std::string& key, const engine::SaveSettings& settings);
    template <class T>
    static std::optional<T> GetRecord(const std::string& key) {
        Initialize();
        return GetRecord<T>(key, m_defaultData);
    }

    static bool HasKey(const std::string& key);
    static bool HasKey(const std::string& key, const engine::SaveSettings& settings);
    static void RemoveKey(const std::string& key);
    static void RemoveKey(const std::string& key, const engine::SaveSettings& settings);
    // Every key of the engine's preference store, the whole default save file
    // and the run-resume record in memory.
    static void DeleteSaveData();
    static void Initialize();

    static void ResetForTests();

private:
    template <class T>
    static constexpr bool kIsLong = std::is_integral_v<T> && std::is_signed_v<T> && sizeof(T) == 8;

    static inline engine::SaveSettings m_defaultData;
    static inline bool m_initialized = false;
};

template <class T>
T Generic::Get(const std::string& key, const T& defaultValue, const engine::SaveSettings& settings) {
    Initialize();
    Records::CheckLocal(key);
    using engine::SaveFile;
    if constexpr (std::is_same_v<T, bool>) return SaveFile::GetBool(key, defaultValue, settings);
    else if constexpr (std::is_same_v<T, int>) return SaveFile::GetInt(key, defaultValue, settings);
    else if constexpr (kIsLong<T>) return static_cast<T>(SaveFile::GetLong(key, defaultValue, settings));
    else if constexpr (std::is_same_v<T, std::string>) return SaveFile::GetString(key, defaultValue, settings);
    else if constexpr (std::is_same_v<T, std::vector<int>>) return SaveFile::GetIntList(key, defaultValue, settings);
    else return GetRecord<T>(key, settings).value_or(defaultValue);
}

template <class T>
bool Generic::Set(const std::string& key, const T& value, const engine::SaveSettings& settings) {
    Initialize();
    Records::CheckLocal(key);
    using engine::SaveFile;
    if constexpr (std::is_same_v<T, bool>) return SaveFile::SetBool(key, value, settings);
    else if constexpr (std::is_same_v<T, int>) return SaveFile::SetInt(key, value, settings);
    else if constexpr (kIsLong<T>) return SaveFile::SetLong(key, value, settings);
    else if constexpr (std::is_convertible_v<const T&, std::string>) return SaveFile::SetString(key, value, settings);
    else if constexpr (std::is_same_v<T, std::vector<int>>) return SaveFile::SetIntList(key, value, settings);
    else if constexpr (engine::HasRecordReflect<T>) return SaveFile::SetJson(key, engine::JsonUtility::ToJson(value), settings);
    else {
        static_assert(!std::is_arithmetic_v<T>, "the save store keeps bool, int and 64-bit int numbers only");
        return SaveFile::SetJson(key, nlohmann::ordered_json(value).dump(), settings);
    }
}

template <class T>
std::optional<T> Generic::GetRecord(const std::string& key, const engine::SaveSettings& settings) {
    Initialize();
    Records::CheckLocal(key);
    const std::string text = engine::SaveFile::GetJson(key, "", settings);
    if (text.empty()) return std::nullopt;
    if constexpr (engine::HasRecordReflect<T>) {
        T record;
        std::string error;
        if (engine::JsonUtility::FromJson(text, record, &error)) return record;
        engine::Debug::LogError("Save: record \"" + key + "\" is unreadable: " + error);
        return std::nullopt;
    } else {
        try {
            return nlohmann::ordered_json::parse(text).get<T>();
        } catch (const std::exception& e) {
            engine::Debug::LogError("Save: record \"" + key + "\" is unreadable: " + e.what());
            return std::nullopt;
        }
    }
}

}  // namespace Save
