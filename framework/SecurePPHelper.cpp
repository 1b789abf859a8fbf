/*
 * Runs preference texts through the given cipher; a null cipher returns a plain copy, so callers
 * need no separate path for unencrypted values.
 */
#include "framework/SecurePPHelper.h"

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

}  // namespace QMX
