#pragma once
// The Blowfish block cipher (64-bit blocks, big-endian words) and its text
// form in ECB mode: UTF-8 bytes padded with zeros to whole blocks, written
// as lower-case hexadecimal.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace QMX {

class BlowFish {
public:
    // Key as hexadecimal text, two digits per byte, at least one byte (only the
    // first 72 bytes take part in the key schedule). Any other
    // key leaves the cipher invalid: it then encrypts to the empty text and
    // decrypts nothing.
    explicit BlowFish(std::string_view hexKey);

    bool IsValid() const { return m_valid; }

    // Hexadecimal cipher text of the text's UTF-8 bytes; the empty text gives the empty text.
    std::string Encrypt_ECB(std::string_view plainText) const;
    // The plain text, with every NUL removed; none when the text is not
    // hexadecimal of whole blocks (or the cipher is invalid).
    std::optional<std::string> Decrypt_ECB(std::string_view cipherText) const;

    // One 8-byte block in place.
    void EncryptBlock(uint8_t block[8]) const;
    void DecryptBlock(uint8_t block[8]) const;

    static std::optional<std::vector<uint8_t>> HexToBytes(std::string_view hex);
    static std::string BytesToHex(const uint8_t* bytes, size_t count);

private:
    void SetKey(const std::vector<uint8_t>& key);
    uint32_t F(uint32_t x) const;
    void Encipher(uint32_t& left, uint32_t& right) const;
    void Decipher(uint32_t& left, uint32_t& right) const;

    std::array<uint32_t, 18> m_p{};
    std::array<std::array<uint32_t, 256>, 4> m_s{};
    bool m_valid = false;
};

}  // namespace QMX
