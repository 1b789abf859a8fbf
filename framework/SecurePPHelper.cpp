#include "framework/SecurePPHelper.h"

#include "engine/Log.h"
#include "framework/BlowFish.h"

namespace QMX {

std::string SecurePPHelper::EncryptString(std::string_view text, const BlowFish* encryption) {
    if (!encryption) return std::string(text);
    return encryption->Encrypt_ECB(text);
}

std::optional<std::string> SecurePPHelper::DecryptString(std::string_view text, const BlowFish* encryption) {
    if (!encryption) return std::string(text);
    return encryption->Decrypt_ECB(text);
}

bool SecurePPHelper::CanStore(const BlowFish* encryption, const std::string& key) {
    if (!encryption || encryption->IsValid()) return true;
    engine::Debug::LogError("Preference " + key + " not stored: the cipher key is not valid");
    return false;
}

}  // namespace QMX
