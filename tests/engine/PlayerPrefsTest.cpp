/*
 * Checks the typed key-value store behind PlayerPrefs: an int, float or string must come back
 * unchanged, no kind may convert into another, and a delete must hit only the exact key. Tests
 * that check persistence call ResetLocalStoresForTests between the write and the read, so the
 * answer has to come from storage. The fixture's data member collects reported errors, and a run
 * of valid calls must leave that list empty.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

#include "engine/PlayerPrefs.h"
#include "support/TempDataDir.h"

using namespace engine;

namespace {

class PlayerPrefsTest : public ::testing::Test {
protected:
    testsupport::TempDataDir data;
};

TEST_F(PlayerPrefsTest, TypedValuesRoundTripAcrossReopen) {
    const std::vector<std::pair<std::string, int>> ints = {{"zero", 0}, {"neg", -1}, {"max", INT_MAX}, {"min", INT_MIN}};
    // 1e-38f lies below the smallest normal float, about 1.18e-38, so it only survives if
    // subnormal values are kept.
    const std::vector<std::pair<std::string, float>> floats = {
        {"half", 0.5f}, {"negzero", -0.0f}, {"tiny", 1e-38f}, {"inf", std::numeric_limits<float>::infinity()}};
    // The explicit length 3 keeps the zero byte and the b after it; built from the bare literal,
    // the string would end at "a".
    const std::vector<std::pair<std::string, std::string>> texts = {
        {"empty", ""},
        {"unicode", "h\xc3\xa9llo \xe2\x9c\x93"},
        {"nul", std::string("a\0b", 3)},
        {"quote's", "'; DROP TABLE kv; --"},
        {"long", std::string(100000, 'z')},
    };
    for (auto& [k, v] : ints) ASSERT_TRUE(PlayerPrefs::SetInt("i." + k, v));
    for (auto& [k, v] : floats) ASSERT_TRUE(PlayerPrefs::SetFloat("f." + k, v));
    for (auto& [k, v] : texts) ASSERT_TRUE(PlayerPrefs::SetString(k, v));
    // NaN never equals itself, so it can't go through the EXPECT_EQ loop and gets its own isnan
    // check.
    ASSERT_TRUE(PlayerPrefs::SetFloat("f.nan", std::numeric_limits<float>::quiet_NaN()));
    PlayerPrefs::Save();
    ResetLocalStoresForTests();

    for (auto& [k, v] : ints) EXPECT_EQ(PlayerPrefs::GetInt("i." + k, 12345), v) << k;
    for (auto& [k, v] : floats) {
        EXPECT_EQ(PlayerPrefs::GetFloat("f." + k, 9.f), v) << k;
        // -0.0f == 0.0f holds, so only the sign bit shows whether negzero kept its sign.
        EXPECT_EQ(std::signbit(PlayerPrefs::GetFloat("f." + k, 9.f)), std::signbit(v)) << k;
    }
    for (auto& [k, v] : texts) EXPECT_EQ(PlayerPrefs::GetString(k, "<none>"), v) << k;
    EXPECT_TRUE(std::isnan(PlayerPrefs::GetFloat("f.nan", 9.f)));
    EXPECT_TRUE(data.errors.empty());
}

TEST_F(PlayerPrefsTest, ReadOfAnotherKindOrAbsentKeyGivesTheDefault) {
    // The text would parse as 12, so getting 7 back proves that reads don't convert.
    PlayerPrefs::SetString("s", "12");
    PlayerPrefs::SetInt("i", 3);
    PlayerPrefs::SetFloat("f", 2.5f);
    EXPECT_EQ(PlayerPrefs::GetInt("s", 7), 7);
    EXPECT_EQ(PlayerPrefs::GetFloat("s", 7.f), 7.f);
    EXPECT_EQ(PlayerPrefs::GetString("i", "d"), "d");
    EXPECT_EQ(PlayerPrefs::GetFloat("i", 7.f), 7.f);
    EXPECT_EQ(PlayerPrefs::GetInt("f", 7), 7);
    EXPECT_EQ(PlayerPrefs::GetInt("absent", 7), 7);
    EXPECT_EQ(PlayerPrefs::GetString("absent"), "");

    // A write of another kind replaces the value.
    PlayerPrefs::SetInt("s", 5);
    EXPECT_EQ(PlayerPrefs::GetInt("s", 7), 5);
    EXPECT_EQ(PlayerPrefs::GetString("s", "d"), "d");
}

TEST_F(PlayerPrefsTest, HasKeyDeleteKeyAndDeleteAll) {
    PlayerPrefs::SetInt("a", 1);
    PlayerPrefs::SetString("b", "x");
    // Pasted unescaped into a quoted SQL condition, this key would match every row.
    PlayerPrefs::SetString("a' OR '1'='1", "y");
    EXPECT_TRUE(PlayerPrefs::HasKey("a"));
    EXPECT_FALSE(PlayerPrefs::HasKey("c"));

    EXPECT_TRUE(PlayerPrefs::DeleteKey("a' OR '1'='1"));
    EXPECT_TRUE(PlayerPrefs::HasKey("a")) << "a key that looks like SQL deletes only itself";
    EXPECT_TRUE(PlayerPrefs::DeleteKey("a"));
    EXPECT_FALSE(PlayerPrefs::HasKey("a"));
    EXPECT_TRUE(PlayerPrefs::DeleteKey("never-there"));
    EXPECT_TRUE(PlayerPrefs::HasKey("b"));

    EXPECT_TRUE(PlayerPrefs::DeleteAll());
    // Reopening shows that the deletion reached storage and not just the open state.
    ResetLocalStoresForTests();
    EXPECT_FALSE(PlayerPrefs::HasKey("b"));
    EXPECT_TRUE(data.errors.empty());
}

}  // namespace
