#pragma once
// A preference value stored as the cipher text of its JSON. A stored text
// that cannot be decrypted or read reads as the default.
#include <string>

#include "framework/CustomPP.h"
#include "framework/SecurePPHelper.h"

namespace QMX {

class BlowFish;

template <class T>
class SecureCustomPP : public CustomPP<T> {
public:
    // The cipher (or none) must outlive this object.
    SecureCustomPP(std::string key_, const BlowFish* encryption_, T defaultValue_ = T{})
        : CustomPP<T>(std::move(key_), std::move(defaultValue_)), encryption(encryption_) {}

    // The decrypted stored text without JSON reading; empty when it cannot be decrypted.
    std::string GetDeprecatedValue() const {
        return SecurePPHelper::DecryptString(QPlayerPrefs::GetString(this->key), encryption).value_or(std::string());
    }

protected:
    void SetValue(const T& value) override {
        if (!SecurePPHelper::CanStore(encryption, this->key)) return;
        QPlayerPrefs::SetString(this->key, SecurePPHelper::EncryptString(PrefsJson::Write(value), encryption));
    }
    T GetValue() const override {
        const auto plain = SecurePPHelper::DecryptString(QPlayerPrefs::GetString(this->key), encryption);
        if (!plain) {
            engine::Debug::LogWarning("Preference " + this->key + " cannot be decrypted");
            return this->defaultValue;
        }
        return PrefsJson::ReadOr(this->key, *plain, this->defaultValue);
    }

    const BlowFish* encryption;
};

}  // namespace QMX
