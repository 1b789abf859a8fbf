/*
 * Exercises the small framework helpers, mostly by comparing fixed inputs with literal results.
 * The tests are independent of each other, but several touch static state: the path tests swap the
 * resource root, the random tests set seeds, and the serialisation test resets the log state
 * through LogCapture. The root and the program seed are put back afterwards, so a new test that
 * changes such state should do the same.
 */
#include <gtest/gtest.h>

#include <set>

#include "engine/Random.h"
#include "engine/Reflection.h"
#include "engine/Resources.h"
#include "framework/DateTimeUtils.h"
#include "framework/EnumExtensions.h"
#include "framework/FrameworkEvents.h"
#include "framework/FrameworkRandom.h"
#include "framework/MinMaxRange.h"
#include "framework/ObjectExtensions.h"
#include "framework/PathUtils.h"
#include "framework/SecureStringGenerator.h"
#include "framework/StringExtensions.h"
#include "framework/TypeExtensions.h"
#include "tests/framework/ConfigTestTypes.h"
#include "tests/framework/LogCapture.h"

using namespace QMX;

namespace {

TEST(StringExtensionsTest, CamelCaseToUnderscores) {
    // Each plain capital that follows another character on its line gets its own "_", so a run of
    // capitals is split letter by letter: "URLValue" gives "u_r_l_value". The adjacent literals
    // such as "\x93" "D" are split on purpose, because a hex escape would otherwise swallow the
    // following D or e as another digit.
    const std::pair<const char*, const char*> cases[] = {
        {"AdsManagerConfig", "ads_manager_config"},
        {"URLValue", "u_r_l_value"},
        {"A", "a"},
        {"", ""},
        {"already_lower", "already_lower"},
        {"a\nB", "a\nb"},  // nothing precedes a capital after a line feed
        {"x1Y", "x1_y"},
        {"\xC3\x89tatA", "\xC3\xA9tat_a"},          // accented capitals are lower-cased, with no "_"
        {"Stra\xC3\x9F" "e\xC3\x96l", "stra\xC3\x9F" "e\xC3\xB6l"},  // a small sharp s stays
        {"\xC5\x81\xC3\x93" "D\xC5\xB9", "\xC5\x82\xC3\xB3_d\xC5\xBA"},
        {"\xD0\x9C\xD0\xB8\xD1\x80", "\xD0\xBC\xD0\xB8\xD1\x80"},
        {"\xE2\x82\xACuro", "\xE2\x82\xACuro"},  // three-byte characters pass unchanged
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(StringExtensions::CamelCaseToUnderscores(in), out) << in;
}

TEST(StringExtensionsTest, EmptinessAndSplitting) {
    EXPECT_TRUE(StringExtensions::IsNullOrEmpty(std::nullopt));
    EXPECT_TRUE(StringExtensions::IsNullOrEmpty(""));
    EXPECT_FALSE(StringExtensions::IsNullOrEmpty(std::string("x")));
    EXPECT_TRUE(StringExtensions::IsNotEmpty("x"));
    EXPECT_FALSE(StringExtensions::IsNotEmpty(std::nullopt));
    using V = std::vector<std::string>;
    EXPECT_EQ(StringExtensions::SplitByDot("RemoteConfigsFirebase.ads"), (V{"RemoteConfigsFirebase", "ads"}));
    // Empty parts are kept, at the ends as well: four dots always give five parts.
    EXPECT_EQ(StringExtensions::SplitByDot(".a..b."), (V{"", "a", "", "b", ""}));
    // Empty text gives one empty part rather than an empty list, so the first element exists even
    // then.
    EXPECT_EQ(StringExtensions::SplitByDot(""), (V{""}));
}

TEST(EnumExtensionsTest, EnumHasFlag) {
    // BC is 4 + 2 and AB is 2 + 1. They share only bit 2, so BC does not have the flag AB: all
    // bits of the flag must be set, not just one. None has no bits to miss and is therefore found
    // in every value.
    enum class Flags : uint8_t { None = 0, B = 2, AB = 3, BC = 6 };
    EXPECT_TRUE(EnumExtensions::EnumHasFlag(Flags::BC, Flags::B));
    EXPECT_FALSE(EnumExtensions::EnumHasFlag(Flags::BC, Flags::AB));
    EXPECT_TRUE(EnumExtensions::EnumHasFlag(Flags::BC, Flags::None));
    // The flag sits at bit 40, above the range of a 32-bit enum or int. The shift binds tighter
    // than the "|", so the value is bit 40 plus bit 0.
    EXPECT_TRUE(EnumExtensions::EnumHasFlag(int64_t{1} << 40 | 1, int64_t{1} << 40));
}

TEST(ObjectExtensionsTest, PlainDataRoundTripsAndOtherTypesAreRefused) {
    struct Record {
        int32_t a;
        double b;
    };
    // Same fields and layout as Record, so a refusal below cannot come from the size of the data,
    // only from the type it was written for.
    struct Other {
        int32_t a;
        double b;
    };
    const Record r{7, 2.5};
    const auto bytes = ObjectExtensions::SerializeToByteArray(&r);
    ASSERT_TRUE(bytes.has_value());
    const auto back = ObjectExtensions::Deserialize<Record>(&*bytes);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->a, 7);
    EXPECT_EQ(back->b, 2.5);

    EXPECT_FALSE(ObjectExtensions::SerializeToByteArray<Record>(nullptr).has_value());
    EXPECT_FALSE(ObjectExtensions::Deserialize<Record>(nullptr).has_value());

    // Created after the null cases, so the three lines counted below belong to the three refusals
    // that follow.
    test::LogCapture log;
    EXPECT_FALSE(ObjectExtensions::Deserialize<Other>(&*bytes).has_value());
    // One byte short of a full record.
    const std::vector<uint8_t> cut(bytes->begin(), bytes->end() - 1);
    EXPECT_FALSE(ObjectExtensions::Deserialize<Record>(&cut).has_value());
    // Far too short to hold even a double, so the length has to be checked before anything is read
    // from it.
    const std::vector<uint8_t> tiny{1};
    EXPECT_FALSE(ObjectExtensions::Deserialize<Record>(&tiny).has_value());
    // Wrong type, cut data and tiny data each log one line and return an empty optional instead of
    // throwing.
    ASSERT_EQ(log.lines.size(), 3u);
    EXPECT_EQ(log.lines[0].type, engine::LogType::Error);
}

TEST(DateTimeUtilsTest, UnixTimestamps) {
    using namespace std::chrono;
    // 86400 is 24 * 60 * 60, exactly one day after the epoch.
    const auto day = DateTimeUtils::FromTimestamp(86400);
    EXPECT_EQ(day, DateTimeUtils::DateTime(sys_days(year(1970) / 1 / 2)));
    EXPECT_EQ(DateTimeUtils::ToTimestamp(day), 86400);
    // Whole seconds, truncated toward zero on both sides of the epoch.
    EXPECT_EQ(DateTimeUtils::TotalSeconds(DateTimeUtils::epoch + milliseconds(1999)), 1);
    // -1500 ms is -1.5 s; rounding down would give -2, truncation gives -1.
    EXPECT_EQ(DateTimeUtils::TotalSeconds(DateTimeUtils::epoch - milliseconds(1500)), -1);
    // Out of the calendar's range: clamped to its ends.
    EXPECT_EQ(DateTimeUtils::ToTimestamp(DateTimeUtils::FromTimestamp(INT64_MAX)), 253402300799);
    EXPECT_EQ(DateTimeUtils::ToTimestamp(DateTimeUtils::FromTimestamp(INT64_MIN)), -62135596800);
}

class PathUtilsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The root is static engine state shared with other tests, so the old value is kept here
        // for TearDown to put back.
        m_root = engine::Resources::Root();
        engine::Resources::SetRoot("/game/Assets");
    }
    void TearDown() override { engine::Resources::SetRoot(m_root); }
    std::string m_root;
};

TEST_F(PathUtilsTest, FullAndLocalPaths) {
    // An absolute path, one that starts at "Assets" and one relative to the data folder all lead
    // to the same full path.
    EXPECT_EQ(PathUtils::GetFullPath("/game/Assets/QMXConfigs/a.json"), "/game/Assets/QMXConfigs/a.json");
    EXPECT_EQ(PathUtils::GetFullPath("Assets/QMXConfigs/a.json"), "/game/Assets/QMXConfigs/a.json");
    EXPECT_EQ(PathUtils::GetFullPath("QMXConfigs/a.json"), "/game/Assets/QMXConfigs/a.json");

    // The reverse mapping takes the same three forms, and a path that is already local comes back
    // unchanged.
    EXPECT_EQ(PathUtils::GetLocalPath("/game/Assets/QMXConfigs/a.json"), "Assets/QMXConfigs/a.json");
    EXPECT_EQ(PathUtils::GetLocalPath("Assets/QMXConfigs/a.json"), "Assets/QMXConfigs/a.json");
    EXPECT_EQ(PathUtils::GetLocalPath("QMXConfigs/a.json"), "Assets/QMXConfigs/a.json");
    // The data folder itself maps to its bare name, without a trailing slash.
    EXPECT_EQ(PathUtils::GetLocalPath("/game/Assets"), "Assets");
    // A sibling folder whose name only starts like the data folder is not under it.
    EXPECT_EQ(PathUtils::GetLocalPath("/game/AssetsOld/a.json"), "/game/AssetsOld/a.json");
}

TEST(SecureStringGeneratorTest, RandomStringsOfLettersAndDigits) {
    const std::string s = SecureStringGenerator::RandomString(16);
    ASSERT_EQ(s.size(), 16u);
    // npos means that no character outside the allowed set was found.
    EXPECT_EQ(s.find_first_not_of(SecureStringGenerator::VALID_CHARS), std::string::npos);
    // Two draws of 32 characters out of 62 are equal with a chance of 1 in 62^32, so this needs no
    // seed.
    EXPECT_NE(SecureStringGenerator::RandomString(32), SecureStringGenerator::RandomString(32));
    EXPECT_EQ(SecureStringGenerator::RandomString(0), "");
    // A negative length counts as zero; converted to an unsigned size it would ask for an enormous
    // string.
    EXPECT_EQ(SecureStringGenerator::RandomString(-3), "");
    // 26 capitals, 26 small letters and 10 digits.
    EXPECT_EQ(SecureStringGenerator::VALID_CHARS.size(), 62u);
}

TEST(MinMaxRangeTest, DrawsStayInTheClosedRange) {
    // A fixed seed makes the 300 draws repeatable, so the check that all three values turn up
    // cannot fail by chance.
    FrameworkRandom::Seed(42);
    const MinMaxInt ints(1, 3);
    std::set<int> seen;
    for (int i = 0; i < 300; ++i) seen.insert(ints.GetRandomValue());
    EXPECT_EQ(seen, (std::set<int>{1, 2, 3}));
    // The upper bound is included, but adding 1 to it in 32 bits to get an exclusive bound would
    // overflow here.
    EXPECT_EQ(MinMaxInt(INT32_MAX, INT32_MAX).GetRandomValue(), INT32_MAX);

    const MinMaxFloat floats(0.5f, 0.75f);
    for (int i = 0; i < 300; ++i) {
        const float f = floats.GetRandomValue();
        EXPECT_GE(f, 0.5f);
        EXPECT_LE(f, 0.75f);
    }
    // The general range has no random draw and answers its minimum; the float and int ranges are
    // the ones that draw.
    const MinMaxRange<float> plain(4.0f, 9.0f);
    EXPECT_EQ(plain.GetRandomValue(), 4.0f);
    const MinMaxFloat copy(plain);
    EXPECT_EQ(copy.min, 4.0f);
    EXPECT_EQ(copy.max, 9.0f);
}

TEST(MinMaxRangeTest, ToStringFormats) {
    EXPECT_EQ(MinMaxFloat(1.0f, 2.5f).ToString(), "Min: 1.00; Max: 2.50;");
    // 0.125 is a tie and rounds away from zero to 0.13. -0.001 rounds to zero and loses its minus
    // sign.
    EXPECT_EQ(MinMaxFloat(0.125f, -0.001f).ToString(), "Min: 0.13; Max: 0.00;");
    EXPECT_EQ(MinMaxInt(1, -3).ToString(), "Min: 1; Max: -3;");
    EXPECT_EQ(MinMaxFloat().ToString(), "Min: 0.00; Max: 0.00;");
}

TEST(FrameworkEventsTest, ListenersReceiveTheArgument) {
    IntEvent ints;
    StringEvent texts;
    int got = 0;
    std::string text;
    ints.Subscribe([&](int v) { got = v; });
    texts.Subscribe([&](const std::string& v) { text = v; });
    // Listeners run inside Invoke, so the results can be compared straight after it.
    ints.Invoke(5);
    texts.Invoke("hi");
    EXPECT_EQ(got, 5);
    EXPECT_EQ(text, "hi");
}

}  // namespace

namespace {

TEST(TypeExtensionsTest, DerivedTypesComeFromTheReflectionRegistry) {
    // Compares by name in a set, so the order in which the registry lists its types does not
    // matter.
    const auto names = [](const std::vector<const engine::TypeInfo*>& types) {
        std::set<std::string> out;
        for (const auto* t : types) out.insert(t->name);
        return out;
    };
    const auto fromAbstract = names(QMX::TypeExtensions::GetDerivedTypes(engine::TypeRegistry::Get<QMX::AbstractConfig>()));
    // Looks for single names instead of the whole set, so registering another config does not
    // break the test.
    for (const char* expected : {"QLogConfig", "FeatureConfigBase", "AndroidManifestKeysConfig", "TestFeatureSubConfig"})
        EXPECT_EQ(fromAbstract.count(expected), 1u) << expected;
    // A type does not count as derived from itself.
    EXPECT_EQ(fromAbstract.count("AbstractConfig"), 0u);
    EXPECT_EQ(fromAbstract.count("ConfigsInitializationConfig"), 0u);

    EXPECT_EQ(names(QMX::TypeExtensions::GetDerivedTypes(engine::TypeRegistry::Get<QMX::test::TestFeatureConfig>())),
              (std::set<std::string>{"TestFeatureSubConfig"}));
    EXPECT_TRUE(QMX::TypeExtensions::GetDerivedTypes(engine::TypeRegistry::Get<QMX::QLogConfig>()).empty());
    EXPECT_TRUE(QMX::TypeExtensions::GetDerivedTypes(nullptr).empty());
}

TEST(FrameworkRandomTest, DrawsFollowTheProgramSeed) {
    // Kept so that the last line can restore it; later draws in the same process depend on this
    // seed.
    const uint64_t programSeed = engine::RandomSeed::ProgramSeed();
    // Takes eight draws from a wide range, so two different seeds are very unlikely to give the
    // same list.
    const auto draws = [] {
        std::vector<int> out;
        const QMX::MinMaxInt range(0, 1000000);
        for (int i = 0; i < 8; ++i) out.push_back(range.GetRandomValue());
        return out;
    };
    engine::RandomSeed::SetProgramSeed(7);
    const auto first = draws();
    engine::RandomSeed::SetProgramSeed(8);
    const auto other = draws();
    // Setting the same seed again restarts the sequence, although sixteen values have been drawn
    // since the first time.
    engine::RandomSeed::SetProgramSeed(7);
    EXPECT_EQ(draws(), first);
    EXPECT_NE(other, first);
    engine::RandomSeed::SetProgramSeed(programSeed);
}

}  // namespace
