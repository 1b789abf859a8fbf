/*
 * Checks typed values kept in a key-value preference store: plain ones, records stored as JSON,
 * joined string lists and encrypted forms of these. The tests write through a wrapper or saver and
 * then often read the raw entry beneath it, so the stored format is pinned down as well as the
 * value. The shared fixture supplies the data directory, a cipher and the warnings logged so far.
 * Where a value must come from the reopened store, Restart() stands between the write and the
 * read.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/LocalStore.h"
#include "engine/Log.h"
#include "engine/PlayerPrefs.h"
#include "engine/Reflection.h"
#include "framework/BlowFish.h"
#include "framework/CustomPP.h"
#include "framework/PlayerPrefsSaver.h"
#include "framework/QPlayerPrefs.h"
#include "framework/SecureCustomPP.h"
#include "framework/StringArrayPP.h"
#include "support/TempDataDir.h"

namespace prefs_test {

// The JSON texts expected below spell out these field names with best first, so renaming or
// reordering the fields breaks them. The defaulted equality lets tests compare whole records.
struct ScoreRecord {
    ENGINE_RECORD(ScoreRecord)

public:
    static void Reflect(engine::TypeBuilder<ScoreRecord>& b) {
        b.field("best", &ScoreRecord::best).field("name", &ScoreRecord::name);
    }
    int best = 0;
    std::string name;
    bool operator==(const ScoreRecord&) const = default;
};
ENGINE_REGISTER(ScoreRecord);

}  // namespace prefs_test

namespace {

using namespace QMX;
using prefs_test::ScoreRecord;
using Texts = std::optional<std::vector<std::string>>;

class PrefsTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_token = engine::Debug::logMessageReceived().Subscribe(
            [this](const std::string& m, const std::string&, engine::LogType t) {
                // Errors are not collected here; the test that expects some counts data.errors
                // instead.
                if (t == engine::LogType::Warning) warnings.push_back(m);
            });
    }
    // The handler captures this, and googletest builds a new fixture object for each test, so a
    // subscription left behind would push into a destroyed vector.
    void TearDown() override { engine::Debug::logMessageReceived().Unsubscribe(m_token); }
    // Closes and reopens the store, as a restart does.
    static void Restart() { engine::ResetLocalStoresForTests(); }

    testsupport::TempDataDir data;
    // Tests hand out its address, so it lives in the fixture and outlasts the wrappers declared in
    // a test body. The same object also computes the expected cipher texts.
    const BlowFish cipher{"0123456789abcdeff0e1d2c3b4a59687"};
    std::vector<std::string> warnings;

private:
    engine::EventToken m_token = 0;
};

TEST_F(PrefsTest, TypedValuesReadTheirDefaultUntilWrittenAndSurviveARestart) {
    // None of these defaults is false, zero or empty, so a default cannot be mistaken for a zero
    // value.
    BoolPP flag("flag", true);
    IntPP count("count", 3);
    FloatPP ratio("ratio", 0.5f);
    LongPP big("big", 11);
    UIntPP unsignedValue("uint", 12);
    StringPP name("name", "none");
    EXPECT_TRUE(flag.Value());
    EXPECT_EQ(count.Value(), 3);
    EXPECT_EQ(ratio.Value(), 0.5f);
    EXPECT_EQ(big.Value(), 11);
    EXPECT_EQ(unsignedValue.Value(), 12u);
    EXPECT_EQ(name.Value(), "none");

    flag.set_Value(false);
    count.set_Value(-7);
    ratio.set_Value(0.25f);
    big.set_Value(-5);
    // This is above 2147483647, so a detour through a signed 32-bit integer would show up as a
    // wrong value.
    unsignedValue.set_Value(4000000000u);
    name.set_Value("h\xc3\xa9");
    Restart();
    EXPECT_FALSE(flag);
    EXPECT_EQ(count, -7);
    EXPECT_EQ(ratio, 0.25f);
    EXPECT_EQ(big, -5);
    EXPECT_EQ(unsignedValue, 4000000000u);
    EXPECT_EQ(name.Value(), "h\xc3\xa9");

    // Stored forms: bool as an integer, 64-bit and unsigned values as decimal text.
    EXPECT_EQ(engine::PlayerPrefs::GetInt("flag", 9), 0);
    EXPECT_EQ(engine::PlayerPrefs::GetString("big"), "-5");
    EXPECT_EQ(engine::PlayerPrefs::GetString("uint"), "4000000000");

    // The delete bypasses the wrapper. That count then gives 3 shows that it goes back to the
    // store instead of remembering the -7 it wrote.
    QPlayerPrefs::DeleteKey("count");
    EXPECT_EQ(count.Value(), 3);
    QPlayerPrefs::DeleteAll();
    EXPECT_FALSE(QPlayerPrefs::HasKey("name"));
}

TEST_F(PrefsTest, StoredNumberTextsThatDoNotParseReadAsTheDefault) {
    struct Case {
        const char* stored;
        int64_t asLong;
        uint32_t asUInt;
    };
    // 9 is the fallback, so a 9 in a row means the text was rejected for that type. 4294967296 is
    // one above the unsigned 32-bit maximum: the long read accepts it, the unsigned read falls
    // back. 9223372036854775808 is one above the signed 64-bit maximum, so both fall back.
    // Surrounding spaces and a leading plus are accepted, a thousands separator is not.
    const Case cases[] = {
        {"-5", -5, 9},           {" 12 ", 12, 12},  {"+7", 7, 7},          {"abc", 9, 9},
        {"1.5", 9, 9},           {"", 9, 9},        {"-0", 0, 0},          {"4294967295", 4294967295, 4294967295u},
        {"4294967296", 4294967296, 9},            {"9223372036854775808", 9, 9}, {"1,000", 9, 9}, {"--1", 9, 9},
    };
    for (const Case& c : cases) {
        QPlayerPrefs::SetString("n", c.stored);
        EXPECT_EQ(QPlayerPrefs::GetLong("n", 9), c.asLong) << c.stored;
        EXPECT_EQ(QPlayerPrefs::GetUInt("n", 9), c.asUInt) << c.stored;
    }
    // The typed values read with their own fallback 0, not their default.
    QPlayerPrefs::SetString("big", "abc");
    EXPECT_EQ(LongPP("big", 11).Value(), 0);
    EXPECT_EQ(UIntPP("big", 12).Value(), 0u);
    // An integer stored under the key is no text: the default.
    QPlayerPrefs::SetInt("n", 5);
    EXPECT_EQ(QPlayerPrefs::GetLong("n", 9), 9);
}

TEST_F(PrefsTest, BoolsReadStoredIntegersAsGreaterThanZero) {
    BoolPP flag("flag", true);
    for (auto [stored, expected] : {std::pair{2, true}, {1, true}, {0, false}, {-1, false}}) {
        QPlayerPrefs::SetInt("flag", stored);
        EXPECT_EQ(flag.Value(), expected) << stored;
        // The opposite of the expected answer is passed as the default, so a read that ignored the
        // stored integer would fail in every row.
        EXPECT_EQ(QPlayerPrefs::GetBool("flag", !expected), expected) << stored;
    }
}

TEST_F(PrefsTest, RecordsAreStoredAsJsonAndAnUnreadableTextGivesTheDefault) {
    CustomPP<ScoreRecord> score("score", ScoreRecord{1, "none"});
    EXPECT_EQ(score.Value(), (ScoreRecord{1, "none"}));
    score.set_Value(ScoreRecord{40, "Ann"});
    EXPECT_EQ(engine::PlayerPrefs::GetString("score"), R"({"best":40,"name":"Ann"})");
    EXPECT_EQ(score.Value(), (ScoreRecord{40, "Ann"}));

    // The texts break in different ways: cut off, a string where an int belongs, and an array in
    // place of an object. Each must cost exactly one warning.
    for (const char* broken : {"{\"best\":", "{\"best\":\"high\"}", "[]"}) {
        warnings.clear();
        QPlayerPrefs::SetString("score", broken);
        EXPECT_EQ(score.Value(), (ScoreRecord{1, "none"})) << broken;
        EXPECT_EQ(warnings.size(), 1u) << broken;
    }
}

TEST_F(PrefsTest, StringArraysJoinWithTheSeparator) {
    StringArrayPP list("list", ',');
    // A missing key reads as no list at all, which is distinct from a list without elements.
    EXPECT_EQ(list.Value(), std::nullopt);
    EXPECT_FALSE(list.HasElement("a"));
    list.Add("a");
    list.Add("b");
    EXPECT_EQ(QPlayerPrefs::GetString("list"), "a,b");
    EXPECT_TRUE(list.HasElement("b"));
    EXPECT_FALSE(list.HasElement("c"));
    // "b" is already present, so this leaves the list alone; only "c" is appended.
    list.AddUnique("b");
    list.AddUnique("c");
    EXPECT_EQ(list.Value(), (Texts{{"a", "b", "c"}}));

    // An empty element must survive the join and the split: "x,,y" has to come back as three
    // elements, not two.
    list.set_Value(Texts{{"x", "", "y"}});
    EXPECT_EQ(QPlayerPrefs::GetString("list"), "x,,y");
    EXPECT_EQ(list.Value(), (Texts{{"x", "", "y"}}));

    // Clearing stores an empty text and keeps the key, so the "missing" fallback is not used
    // below. Value() still gives nullopt, the same answer as for a key that was never written.
    list.Clear();
    EXPECT_TRUE(QPlayerPrefs::HasKey("list"));
    EXPECT_EQ(QPlayerPrefs::GetString("list", "missing"), "");
    EXPECT_EQ(list.Value(), std::nullopt);
    list.Add("z");
    list.set_Value(std::nullopt);
    EXPECT_EQ(list.Value(), std::nullopt);
}

TEST_F(PrefsTest, SecureValuesStoreCipherTextAndReadBack) {
    SecureCustomPP<ScoreRecord> score("secure", &cipher, ScoreRecord{1, "none"});
    // A null cipher means no encryption: the 8 is stored as the plain text "8".
    SecureCustomPP<int> plain("plain", nullptr, 5);
    score.set_Value(ScoreRecord{40, "Ann"});
    plain.set_Value(8);
    Restart();
    const std::string stored = QPlayerPrefs::GetString("secure");
    // ECB gives the same output for the same key and input, so the expected text can simply be
    // computed again from the JSON.
    EXPECT_EQ(stored, cipher.Encrypt_ECB(R"({"best":40,"name":"Ann"})"));
    EXPECT_EQ(stored.find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_EQ(score.Value(), (ScoreRecord{40, "Ann"}));
    EXPECT_EQ(score.GetDeprecatedValue(), R"({"best":40,"name":"Ann"})");
    EXPECT_EQ(QPlayerPrefs::GetString("plain"), "8");
    EXPECT_EQ(plain.Value(), 8);
}

TEST_F(PrefsTest, CorruptSecureValuesReadAsTheirDefault) {
    SecureCustomPP<ScoreRecord> score("secure", &cipher, ScoreRecord{1, "none"});
    const BlowFish otherKey("00112233");
    // The texts fail at different stages, from hexadecimal decoding through decryption to JSON
    // parsing. A BlowFish block is 8 bytes, which makes 16 hexadecimal digits.
    const std::string corrupt[] = {
        "not hex at all", "abc",                                      // not hexadecimal of whole blocks
        "0011223344556677",                                           // one block of noise
        otherKey.Encrypt_ECB(R"({"best":40,"name":"Ann"})"),          // another key
        cipher.Encrypt_ECB("{\"best\":"),                             // decrypts, but not JSON
    };
    for (const std::string& text : corrupt) {
        warnings.clear();
        QPlayerPrefs::SetString("secure", text);
        EXPECT_EQ(score.Value(), (ScoreRecord{1, "none"})) << text;
        // One warning per read: a failed decryption must not be followed by a second complaint
        // about the JSON.
        EXPECT_EQ(warnings.size(), 1u) << text;
    }
    // This getter returns decrypted text without parsing it, so on failure it gives an empty
    // string and not the record default.
    QPlayerPrefs::SetString("secure", "abc");
    EXPECT_EQ(score.GetDeprecatedValue(), "");
}

TEST_F(PrefsTest, SecureStringArraysEncryptEachElement) {
    // The elements are encrypted one by one and joined afterwards. The separator has to be a
    // character that hexadecimal text cannot contain, or the split would cut through an element.
    SecureStringArrayPP list("slist", ';', &cipher);
    list.Add("alpha");
    list.AddUnique("beta");
    list.AddUnique("alpha");
    EXPECT_EQ(QPlayerPrefs::GetString("slist"), cipher.Encrypt_ECB("alpha") + ";" + cipher.Encrypt_ECB("beta"));
    EXPECT_EQ(list.Value(), (Texts{{"alpha", "beta"}}));
    EXPECT_TRUE(list.HasElement("beta"));
    EXPECT_FALSE(list.HasElement("gamma"));

    list.set_Value(Texts{{"x", "y"}});
    EXPECT_EQ(list.Value(), (Texts{{"x", "y"}}));
    // One undecryptable element voids the whole list, even though the "x" before it is intact.
    QPlayerPrefs::SetString("slist", cipher.Encrypt_ECB("x") + ";zz");
    EXPECT_EQ(list.Value(), std::nullopt);
    list.Clear();
    EXPECT_EQ(QPlayerPrefs::GetString("slist", "missing"), "");
}

TEST_F(PrefsTest, SaverWithACipherStoresEveryKindAsCipherText) {
    PlayerPrefsSaver saver(&cipher);
    EXPECT_TRUE(saver.EncryptionEnabled());
    saver.SetBool("b", true);
    saver.SetInt("i", -42);
    saver.SetLong("l", -5000000000);
    saver.SetFloat("f", 0.1f);
    saver.SetString("s", "text");
    saver.SetCustom("c", ScoreRecord{3, "Bo"});
    Restart();
    // A failed decryption yields "?", which matches none of the expected texts, so the comparison
    // fails and names the difference.
    const auto decrypted = [&](const char* key) { return cipher.Decrypt_ECB(QPlayerPrefs::GetString(key)).value_or("?"); };
    EXPECT_EQ(decrypted("b"), "True");
    EXPECT_EQ(decrypted("i"), "-42");
    EXPECT_EQ(decrypted("l"), "-5000000000");
    EXPECT_EQ(decrypted("f"), "0.1");
    EXPECT_EQ(decrypted("s"), "text");
    EXPECT_TRUE(saver.GetBool("b"));
    EXPECT_EQ(saver.GetInt("i"), -42);
    EXPECT_EQ(saver.GetLong("l"), -5000000000);
    EXPECT_EQ(saver.GetFloat("f"), 0.1f);
    EXPECT_EQ(saver.GetString("s"), "text");
    EXPECT_EQ(saver.GetCustom("c", ScoreRecord{}), (ScoreRecord{3, "Bo"}));
    EXPECT_TRUE(saver.HasKey("c"));

    // Missing keys and texts that do not decrypt or parse give the defaults.
    EXPECT_EQ(saver.GetString("missing", "d"), "d");
    EXPECT_EQ(saver.GetCustom("missing", ScoreRecord{7, "d"}), (ScoreRecord{7, "d"}));
    EXPECT_TRUE(warnings.empty());
    // "zz" is not hexadecimal, so these entries fail at decryption. "i2" covers the later stage:
    // it decrypts well, but "12x" is no integer.
    for (const char* key : {"b", "i", "l", "f", "s", "c"}) QPlayerPrefs::SetString(key, "zz");
    saver.SetString("i2", "12x");
    EXPECT_FALSE(saver.GetBool("b", false));
    EXPECT_EQ(saver.GetInt("i", 1), 1);
    EXPECT_EQ(saver.GetInt("i2", 1), 1);
    EXPECT_EQ(saver.GetLong("l", 2), 2);
    EXPECT_EQ(saver.GetFloat("f", 3.f), 3.f);
    EXPECT_EQ(saver.GetString("s", "d"), "d");
    EXPECT_EQ(saver.GetCustom("c", ScoreRecord{7, "d"}), (ScoreRecord{7, "d"}));
    // No warning had been logged before the bad texts were stored, so this one covers the whole
    // run of failing reads above.
    EXPECT_EQ(warnings.size(), 1u);
}

TEST_F(PrefsTest, SaverWithoutACipherUsesNativeKinds) {
    PlayerPrefsSaver saver;
    EXPECT_FALSE(saver.EncryptionEnabled());
    saver.SetBool("b", true);
    saver.SetInt("i", 4);
    saver.SetFloat("f", 1.5f);
    saver.SetLong("l", -5);
    saver.SetCustom("c", ScoreRecord{3, "Bo"});
    EXPECT_EQ(engine::PlayerPrefs::GetInt("b"), 1);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("i"), 4);
    EXPECT_EQ(engine::PlayerPrefs::GetFloat("f"), 1.5f);
    EXPECT_EQ(engine::PlayerPrefs::GetString("l"), "-5");
    EXPECT_EQ(engine::PlayerPrefs::GetString("c"), R"({"best":3,"name":"Bo"})");
    // Without a cipher a bool is an integer, and any value above zero reads as true, not just the
    // 1 that SetBool writes.
    QPlayerPrefs::SetInt("b", 2);
    EXPECT_TRUE(saver.GetBool("b"));
    EXPECT_EQ(saver.GetCustom("c", ScoreRecord{}), (ScoreRecord{3, "Bo"}));
    EXPECT_EQ(saver.GetString("missing", "d"), "d");
}

TEST_F(PrefsTest, ACipherWithAnInvalidKeyNeverOverwritesAStoredValue) {
    const BlowFish broken("not a key");
    // The checks below mean nothing if this key is accepted, hence the assertion that stops the
    // test.
    ASSERT_FALSE(broken.IsValid());
    QPlayerPrefs::SetString("k", "kept");
    SecureCustomPP<int>("k", &broken, 0).set_Value(5);
    PlayerPrefsSaver(&broken).SetInt("k", 5);
    SecureStringArrayPP("k", ',', &broken).Add("x");
    EXPECT_EQ(QPlayerPrefs::GetString("k"), "kept");
    // One error for each of the three refused writes: the single value, the saver and the list.
    EXPECT_EQ(data.errors.size(), 3u);
}

}  // namespace
