#pragma once
// The engine's preference store with 64-bit and unsigned values; every write
// and deletion is saved at once (not inside the editor). Setters return false
// when the store could not commit the value.
#include <cstdint>
#include <string>

namespace QMX {

class QPlayerPrefs {
public:
    static bool SetBool(const std::string& key, bool value);
    // True when the stored integer is greater than 0.
    static bool GetBool(const std::string& key, bool defaultValue = false);
    static bool SetInt(const std::string& key, int value);
    static int GetInt(const std::string& key, int defaultValue = 0);
    static bool SetFloat(const std::string& key, float value);
    static float GetFloat(const std::string& key, float defaultValue = 0.f);
    static bool SetString(const std::string& key, const std::string& value);
    static std::string GetString(const std::string& key, const std::string& defaultValue = "");
    // Stored as decimal text; the default when missing or not a whole number in range.
    static bool SetLong(const std::string& key, int64_t value);
    static int64_t GetLong(const std::string& key, int64_t defaultValue = 0);
    static bool SetUInt(const std::string& key, uint32_t value);
    static uint32_t GetUInt(const std::string& key, uint32_t defaultValue = 0);

    static bool HasKey(const std::string& key);
    static bool DeleteKey(const std::string& key);
    static bool DeleteAll();
};

}  // namespace QMX
