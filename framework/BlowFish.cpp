/*
 * Expands a hexadecimal key into the P array and four S-boxes, then runs 16-round Feistel
 * encryption and decryption on 8-byte blocks. The text functions wrap this: plain text is
 * zero-padded, enciphered block by block and written as hex, and decryption reverses those steps.
 * The key tables are written only during construction, so the const methods merely read them; the
 * text functions check validity first, the block functions do not.
 */
#include "framework/BlowFish.h"

#include <algorithm>

#include "framework/BlowFishTables.h"
#include "framework/Utf8.h"

namespace QMX {

namespace {
uint32_t ReadBig(const uint8_t* b) {
    return (uint32_t{b[0]} << 24) | (uint32_t{b[1]} << 16) | (uint32_t{b[2]} << 8) | uint32_t{b[3]};
}
void WriteBig(uint8_t* b, uint32_t v) {
    b[0] = static_cast<uint8_t>(v >> 24);
    b[1] = static_cast<uint8_t>(v >> 16);
    b[2] = static_cast<uint8_t>(v >> 8);
    b[3] = static_cast<uint8_t>(v);
}
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
}  // namespace

BlowFish::BlowFish(std::string_view hexKey) {
    const auto key = HexToBytes(hexKey);
    // An empty key must stop here, since SetKey reads key[0] and takes a remainder by the key
    // size.
    if (!key || key->empty()) return;
    SetKey(*key);
    m_valid = true;
}

void BlowFish::SetKey(const std::vector<uint8_t>& key) {
    std::copy(std::begin(BlowFishTables::P), std::end(BlowFishTables::P), m_p.begin());
    for (int i = 0; i < 4; ++i)
        std::copy(std::begin(BlowFishTables::S[i]), std::end(BlowFishTables::S[i]), m_s[i].begin());
    size_t k = 0;
    // The key bytes repeat until all 18 words are mixed: the key 01 02 03 gives the words
    // 0x01020301, then 0x02030102.
    for (auto& p : m_p) {
        uint32_t word = 0;
        for (int i = 0; i < 4; ++i) {
            word = (word << 8) | key[k];
            k = (k + 1) % key.size();
        }
        p ^= word;
    }
    // Each step enciphers the previous output with tables that already hold the earlier results. P
    // must therefore be filled before the S-boxes, strictly in order, and left and right must
    // carry over between the loops.
    uint32_t left = 0, right = 0;
    for (size_t i = 0; i < m_p.size(); i += 2) {
        Encipher(left, right);
        m_p[i] = left;
        m_p[i + 1] = right;
    }
    for (auto& box : m_s) {
        for (size_t i = 0; i < box.size(); i += 2) {
            Encipher(left, right);
            box[i] = left;
            box[i + 1] = right;
        }
    }
}

// The four bytes of x, highest first, each index one box; the additions wrap modulo 2^32, as the
// cipher requires.
uint32_t BlowFish::F(uint32_t x) const {
    return ((m_s[0][x >> 24] + m_s[1][(x >> 16) & 0xFF]) ^ m_s[2][(x >> 8) & 0xFF]) + m_s[3][x & 0xFF];
}

void BlowFish::Encipher(uint32_t& left, uint32_t& right) const {
    uint32_t l = left, r = right;
    for (int i = 0; i < 16; ++i) {
        l ^= m_p[i];
        r ^= F(l);
        std::swap(l, r);
    }
    // Undoes the swap of the last round before the two remaining P words are mixed in.
    std::swap(l, r);
    r ^= m_p[16];
    l ^= m_p[17];
    left = l;
    right = r;
}

// The same network as Encipher with the P words taken in reverse, 17 down to 0; F itself needs no
// inverse.
void BlowFish::Decipher(uint32_t& left, uint32_t& right) const {
    uint32_t l = left, r = right;
    for (int i = 17; i > 1; --i) {
        l ^= m_p[i];
        r ^= F(l);
        std::swap(l, r);
    }
    std::swap(l, r);
    r ^= m_p[1];
    l ^= m_p[0];
    left = l;
    right = r;
}

void BlowFish::EncryptBlock(uint8_t block[8]) const {
    uint32_t l = ReadBig(block), r = ReadBig(block + 4);
    Encipher(l, r);
    WriteBig(block, l);
    WriteBig(block + 4, r);
}

void BlowFish::DecryptBlock(uint8_t block[8]) const {
    uint32_t l = ReadBig(block), r = ReadBig(block + 4);
    Decipher(l, r);
    WriteBig(block, l);
    WriteBig(block + 4, r);
}

std::string BlowFish::Encrypt_ECB(std::string_view plainText) const {
    if (!m_valid) return {};
    std::vector<uint8_t> bytes(plainText.begin(), plainText.end());
    // Rounds up to whole blocks: 5 bytes become 8, 8 stay 8 and 0 stay 0. The original length is
    // not stored, which is why Decrypt_ECB strips NULs.
    bytes.resize((bytes.size() + 7) / 8 * 8, 0);
    for (size_t i = 0; i < bytes.size(); i += 8) EncryptBlock(bytes.data() + i);
    return BytesToHex(bytes.data(), bytes.size());
}

std::optional<std::string> BlowFish::Decrypt_ECB(std::string_view cipherText) const {
    if (!m_valid) return std::nullopt;
    auto bytes = HexToBytes(cipherText);
    if (!bytes || bytes->size() % 8 != 0) return std::nullopt;
    for (size_t i = 0; i < bytes->size(); i += 8) DecryptBlock(bytes->data() + i);
    std::string text = Utf8::Sanitize(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
    std::erase(text, '\0');
    return text;
}

std::optional<std::vector<uint8_t>> BlowFish::HexToBytes(std::string_view hex) {
    // Empty text passes and gives an empty list, so a caller that needs at least one byte must
    // check for that itself.
    if (hex.size() % 2 != 0) return std::nullopt;
    std::vector<uint8_t> bytes(hex.size() / 2);
    for (size_t i = 0; i < bytes.size(); ++i) {
        const int hi = HexDigit(hex[2 * i]), lo = HexDigit(hex[2 * i + 1]);
        if (hi < 0 || lo < 0) return std::nullopt;
        bytes[i] = static_cast<uint8_t>(hi * 16 + lo);
    }
    return bytes;
}

std::string BlowFish::BytesToHex(const uint8_t* bytes, size_t count) {
    static constexpr char DIGITS[] = "0123456789abcdef";
    std::string out(count * 2, '0');
    for (size_t i = 0; i < count; ++i) {
        out[2 * i] = DIGITS[bytes[i] >> 4];
        out[2 * i + 1] = DIGITS[bytes[i] & 0xF];
    }
    return out;
}

}  // namespace QMX
