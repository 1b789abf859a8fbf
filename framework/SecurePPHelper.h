#pragma once
// Encrypts and decrypts preference texts with an optional cipher.
#include <optional>
#include <string>
#include <string_view>

namespace QMX {

class BlowFish;

class SecurePPHelper {
public:
    // The cipher's hexadecimal ECB text, or the text unchanged without a cipher.
    static std::string EncryptString(std::string_view text, const BlowFish* encryption);
    // The plain text, or the text unchanged without a cipher; none when the
    // text cannot be decrypted (not hexadecimal of whole blocks).
    static std::optional<std::string> DecryptString(std::string_view text, const BlowFish* encryption);
};

}  // namespace QMX
