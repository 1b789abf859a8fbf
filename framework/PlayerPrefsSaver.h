#pragma once
// One reader and writer of every preference kind, with or without a cipher.
// With a cipher every value is stored as the cipher text of its text form
// ("True"/"False", invariant-culture numbers, records as JSON); a stored text
// that does not decrypt or parse reads as the default.
#include <cstdint>
#include <optional>
#include <string>

#include "framework/CustomPP.h"
#include "framework/SecurePPHelper.h"

namespace QMX {

class BlowFish;

class PlayerPrefsSaver {
public:
    // The cipher (or none) must outlive this object.
    explicit PlayerPrefsSaver(const BlowFish* encryption = nullptr) : encryption(encryption) {}

    bool EncryptionEnabled() const { return encryption != nullptr; }

    void SetBool(const std::string& key, bool value);
    bool GetBool(const std::string& key, bool defaultValue = false) const;
    void SetInt(const std::string& key, int value);
    int GetInt(const std::string& key, int defaultValue = 0) const;
    void SetLong(const std::string& key, int64_t value);
    int64_t GetLong(const std::string& key, int64_t defaultValue = 0) const;
    void SetFloat(const std::string& key, float value);
    float GetFloat(const std::string& key, float defaultValue = 0.f) const;
    void SetString(const std::string& key, const std::string& value);
    std::string GetString(const std::string& key, const std::string& defaultValue = "") const;

    template <class T>
    void SetCustom(const std::string& key, const T& value) {
        StoreText(key, PrefsJson::Write(value));
    }
    // The default when the key is missing; a record that does not read back
    // gives the default with a warning.
    template <class T>
    T GetCustom(const std::string& key, const T& defaultValue) const {
        if (!QPlayerPrefs::HasKey(key)) return defaultValue;
        const std::optional<std::string> text = StoredText(key);
        if (!text) {
            engine::Debug::LogWarning("Preference " + key + " cannot be decrypted");
            return defaultValue;
        }
        return PrefsJson::ReadOr(key, *text, defaultValue);
    }

    bool HasKey(const std::string& key) const { return QPlayerPrefs::HasKey(key); }

private:
    void StoreText(const std::string& key, const std::string& text);
    // The decrypted stored text; none when it cannot be decrypted.
    std::optional<std::string> StoredText(const std::string& key) const;

    const BlowFish* encryption;
};

}  // namespace QMX
