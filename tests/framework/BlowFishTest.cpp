/*
 * Checks the BlowFish cipher and the helper that applies it to stored strings. Keys and encrypted
 * text travel as hex digits, while the cipher itself works in place on blocks of 8 bytes. The
 * tests first fix the single block against known results, then the text layer with its padding and
 * its rejected inputs, and last the helper, which adds the choice of having no cipher at all.
 * Failure to decrypt is an empty optional, which is distinct from an empty string.
 */
#include <gtest/gtest.h>

#include "framework/BlowFish.h"
#include "framework/SecurePPHelper.h"

using QMX::BlowFish;
using QMX::SecurePPHelper;

namespace {

// Turns the hex into bytes, encrypts them in place and returns lower-case hex. The plain text must
// be valid hex for one block, 16 digits; value() throws if HexToBytes gives nothing.
std::string EncryptHexBlock(const std::string& key, const std::string& plainHex) {
    const BlowFish cipher(key);
    auto block = BlowFish::HexToBytes(plainHex).value();
    cipher.EncryptBlock(block.data());
    return BlowFish::BytesToHex(block.data(), block.size());
}

TEST(BlowFishTest, PublishedTestVectors) {
    struct Vector {
        const char* key;
        const char* plain;
        const char* cipher;
    };
    // The cipher column is lower case because it is compared as text with the output of
    // BytesToHex. Keys and plain texts may use either case, since they are parsed.
    const Vector vectors[] = {
        {"0000000000000000", "0000000000000000", "4ef997456198dd78"},
        {"FFFFFFFFFFFFFFFF", "FFFFFFFFFFFFFFFF", "51866fd5b85ecb8a"},
        {"3000000000000000", "1000000000000001", "7d856f9a613063f2"},
        {"1111111111111111", "1111111111111111", "2466dd878b963c9d"},
        {"0123456789ABCDEF", "1111111111111111", "61f9c3802281b096"},
        {"1111111111111111", "0123456789ABCDEF", "7d0cc630afda1ec7"},
        {"FEDCBA9876543210", "0123456789ABCDEF", "0aceab0fc6a0a28d"},
        {"7CA110454A1A6E57", "01A1D6D039776742", "59c68245eb05282b"},
        {"0131D9619DC1376E", "5CD54CA83DEF57DA", "b1b8cc0b250f09a0"},
        {"07A1133E4A0B2686", "0248D43806F67172", "1730e5778bea1da4"},
        {"3849674C2602319E", "51454B582DDF440A", "a25e7856cf2651eb"},
        {"04B915BA43FEB5B6", "42FD443059577FA2", "353882b109ce8f1a"},
        {"0113B970FD34F2CE", "059B5E0851CF143A", "48f4d0884c379918"},
        {"0170F175468FB5E6", "0756D8E0774761D2", "432193b78951fc98"},
        {"43297FAD38E373FE", "762514B829BF486A", "13f04154d69d1ae5"},
        {"07A7137045DA2A16", "3BDD119049372802", "2eedda93ffd39c79"},
        {"04689104C2FD3B2F", "26955F6835AF609A", "d887e0393c2da6e3"},
        {"37D06BB516CB7546", "164D5E404F275232", "5f99d04f5b163969"},
        {"1F08260D1AC2465E", "6B056E18759F5CCA", "4a057a3b24d3977b"},
        {"584023641ABA6176", "004BD6EF09176062", "452031c1e4fada8e"},
        {"025816164629B007", "480D39006EE762F2", "7555ae39f59b87bd"},
        {"49793EBC79B3258F", "437540C8698F3CFA", "53c55f9cb49fc019"},
        {"4FB05E1515AB73A7", "072D43A077075292", "7a8e7bfa937e89a3"},
        {"49E95D6D4CA229BF", "02FE55778117F12A", "cf9c5d7a4986adb5"},
        {"018310DC409B26D6", "1D9D5C5018F728C2", "d1abb290658bc778"},
        {"1C587F1C13924FEF", "305532286D6F295A", "55cb3774d13ef201"},
        {"0101010101010101", "0123456789ABCDEF", "fa34ec4847b268b2"},
        {"1F1F1F1F0E0E0E0E", "0123456789ABCDEF", "a790795108ea3cae"},
        {"E0FEE0FEF1FEF1FE", "0123456789ABCDEF", "c39e072d9fac631d"},
        {"0000000000000000", "FFFFFFFFFFFFFFFF", "014933e0cdaff6e4"},
        {"FFFFFFFFFFFFFFFF", "0000000000000000", "f21e9a77b71c49bc"},
        {"0123456789ABCDEF", "0000000000000000", "245946885754369a"},
        {"FEDCBA9876543210", "FFFFFFFFFFFFFFFF", "6b5c5a9c5d9e0a5a"},
    };
    for (const auto& v : vectors) {
        EXPECT_EQ(EncryptHexBlock(v.key, v.plain), v.cipher) << v.key << " " << v.plain;
        // The way back uses a new cipher that starts from the listed result, so decryption is
        // checked by itself and not against the output of the encryption above.
        const BlowFish cipher(v.key);
        auto block = BlowFish::HexToBytes(v.cipher).value();
        cipher.DecryptBlock(block.data());
        // The plain column is upper case and BytesToHex writes lower case, so the expected text
        // takes the same route through bytes: FFFFFFFFFFFFFFFF is compared as ffffffffffffffff.
        EXPECT_EQ(BlowFish::BytesToHex(block.data(), 8), BlowFish::BytesToHex(BlowFish::HexToBytes(v.plain)->data(), 8));
    }
}

TEST(BlowFishTest, VariableKeyLengthVectors) {
    const std::string key = "F0E1D2C3B4A5968778695A4B3C2D1E0F0011223344556677";
    struct Vector {
        size_t keyBytes;
        const char* cipher;
    };
    const Vector vectors[] = {
        {1, "f9ad597c49db005e"}, {2, "e91d21c1d961a6d6"}, {3, "e9c2b70a1bc65cf3"},
        {4, "be1e639408640f05"}, {8, "e87a244e2cc85e82"}, {24, "05044b62fa52d080"},
    };
    // Two hex digits make one key byte, so a row with 3 bytes uses the prefix F0E1D2 and the row
    // with 24 uses all 48 digits. The plain block stays the same, so only the key length changes
    // the result.
    for (const auto& v : vectors)
        EXPECT_EQ(EncryptHexBlock(key.substr(0, 2 * v.keyBytes), "FEDCBA9876543210"), v.cipher) << v.keyBytes;
}

TEST(BlowFishTest, EcbTextPadsWithZerosToWholeBlocks) {
    const BlowFish cipher("0123456789ABCDEFF0E1D2C3B4A59687");
    struct Case {
        std::string plain;
        size_t hexLength;
    };
    // Lengths count bytes rounded up to 8, then two digits for each: 3 bytes give 16 digits, 8
    // bytes need no extra block, and 9 bytes give 32. The last text has 17 bytes in UTF-8, more
    // than its characters, so it fills 24 bytes and 48 digits.
    const Case cases[] = {
        {"", 0}, {"abc", 16}, {"abcdefgh", 16}, {"abcdefghi", 32}, {"h\xC3\xA9llo w\xC3\xB6rld \xE2\x9C\x93", 48},
    };
    for (const auto& c : cases) {
        const std::string hex = cipher.Encrypt_ECB(c.plain);
        EXPECT_EQ(hex.size(), c.hexLength) << c.plain;
        EXPECT_EQ(hex.find_first_not_of("0123456789abcdef"), std::string::npos) << hex;
        EXPECT_EQ(cipher.Decrypt_ECB(hex), c.plain) << c.plain;
        EXPECT_EQ(cipher.Encrypt_ECB(c.plain), hex);  // deterministic
    }
    // Blocks are independent and the padding is zero bytes.
    std::string padded = std::string("abc") + std::string(5, '\0');
    EXPECT_EQ(cipher.Encrypt_ECB("abc"), cipher.Encrypt_ECB(padded));
    EXPECT_EQ(cipher.Encrypt_ECB("abcdefghabcdefgh"), cipher.Encrypt_ECB("abcdefgh") + cipher.Encrypt_ECB("abcdefgh"));
    // NUL characters of the plain text disappear with the padding.
    EXPECT_EQ(cipher.Decrypt_ECB(cipher.Encrypt_ECB(std::string("a\0b", 3))), "ab");
    // Upper-case digits read back as well.
    std::string upper = cipher.Encrypt_ECB("abc");
    // The cast to unsigned char is what std::toupper requires, as a negative char would be
    // undefined behaviour. Digits 0 to 9 pass unchanged.
    for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    EXPECT_EQ(cipher.Decrypt_ECB(upper), "abc");
}

TEST(BlowFishTest, UndecryptableTextsGiveNone) {
    const BlowFish cipher("00112233445566778899");
    const std::string good = cipher.Encrypt_ECB("value");
    // The good text is one block, 16 digits. The bad ones are an odd number of digits, 7 whole
    // bytes, two characters that are not hex at the right length, and 9 bytes, which is one more
    // than a block.
    for (const std::string& bad : {good.substr(0, 15), good.substr(0, 14), std::string("zz") + good.substr(2),
                                   good + "00"}) {
        EXPECT_EQ(cipher.Decrypt_ECB(bad), std::nullopt) << bad;
    }
    // No digits means no blocks, so the empty text decrypts to an empty string and does not count
    // as a failure.
    EXPECT_EQ(cipher.Decrypt_ECB(""), "");
    // The wrong key gives some text, always valid UTF-8, never a failure.
    const BlowFish other("99887766554433221100");
    const auto garbled = other.Decrypt_ECB(good);
    // A present value only says that the input was well-formed hex in whole blocks, not that the
    // key was the right one. Callers have to judge the text itself.
    ASSERT_TRUE(garbled.has_value());
    EXPECT_NE(*garbled, "value");
}

TEST(BlowFishTest, InvalidKeysLeaveTheCipherUnusable) {
    // An empty key, an odd number of digits, and a wrong character in the first or in the second
    // digit of a byte.
    for (const char* key : {"", "abc", "zz00", "0g"}) {
        const BlowFish cipher(key);
        EXPECT_FALSE(cipher.IsValid()) << key;
        // An invalid cipher does not throw: it encrypts to an empty string, which is also what a
        // valid cipher gives for empty text. IsValid tells the two apart.
        EXPECT_EQ(cipher.Encrypt_ECB("secret"), "");
        // The input is a well-formed block, so the refusal comes from the key alone.
        EXPECT_EQ(cipher.Decrypt_ECB("4ef997456198dd78"), std::nullopt);
    }
    // One byte, written as two digits, is already long enough for a key.
    EXPECT_TRUE(BlowFish("00").IsValid());
}

TEST(SecurePPHelperTest, EncryptsWithACipherAndPassesTextThroughWithout) {
    // A null cipher means that the text is stored as it is, so both directions return their input.
    EXPECT_EQ(SecurePPHelper::EncryptString("abc", nullptr), "abc");
    EXPECT_EQ(SecurePPHelper::DecryptString("abc", nullptr), "abc");
    const BlowFish cipher("A1B2C3D4E5F60718");
    const std::string stored = SecurePPHelper::EncryptString("{\"x\":1}", &cipher);
    // The helper adds no prefix or marker: what it stores is exactly the ECB hex, readable by any
    // cipher object with the same key.
    EXPECT_EQ(stored, cipher.Encrypt_ECB("{\"x\":1}"));
    EXPECT_EQ(SecurePPHelper::DecryptString(stored, &cipher), "{\"x\":1}");
    // With a cipher given, unreadable text yields no value and is not handed back as plain text.
    EXPECT_EQ(SecurePPHelper::DecryptString("not hex", &cipher), std::nullopt);
}

}  // namespace
