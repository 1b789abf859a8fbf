/*
 * Checks how text is parsed, laid out and formatted. The rich text tests feed tagged strings to
 * the parser, look at the resulting plain text, per-character styles and link ranges, and then
 * hit-test links at screen points worked out from a fixed character size. The number tests go
 * through tables of values and expected strings for culture formats, shortest round-trip text and
 * invariant parsing. The current culture is global state, so the test that changes it resets the
 * engine before and after.
 */
#include <cmath>
#include <limits>

#include "UITestSupport.h"
#include "engine/TextFormat.h"

using namespace engine;
using uitest::UIFixture;

class RichTextTest : public UIFixture {};

TEST_F(RichTextTest, ColourLinkAndStyleTags) {
    // A stat line's upgrade value and a consent footer link with its colour filled in.
    ParsedText p = ParseRichText("(<color=lime>+5%</color>)", Color::white(), 30);
    EXPECT_EQ(p.text, "(+5%)");
    // Tags take up no entries: only the five visible characters of "(+5%)" are listed. Index 0 is
    // the bracket, 1 the plus sign and 4 the closing bracket, so the colour has to start and stop
    // exactly at the tags.
    ASSERT_EQ(p.characters.size(), 5u);
    EXPECT_EQ(p.characters[0].color, Color::white());
    EXPECT_EQ(p.characters[1].color, Color(0, 1, 0, 1));
    EXPECT_EQ(p.characters[4].color, Color::white());

    p = ParseRichText("see <link=\"https://x.test/privacy\"><color=#FF0000><u>Privacy Policy</u></color></link>.",
                      Color::black(), 30);
    EXPECT_EQ(p.text, "see Privacy Policy.");
    ASSERT_EQ(p.links.size(), 1u);
    EXPECT_EQ(p.links[0].id, "https://x.test/privacy");
    EXPECT_EQ(p.links[0].text, "Privacy Policy");
    // Indices count visible characters. "see " takes 0 to 3, the link's 14 characters take 4 to
    // 17, and 18 is the full stop, which must have neither underline nor link.
    EXPECT_EQ(p.links[0].firstCharacterIndex, 4);
    EXPECT_EQ(p.links[0].characterCount, 14);
    EXPECT_EQ(p.characters[4].color, Color(1, 0, 0, 1));
    EXPECT_TRUE(p.characters[4].underline);
    EXPECT_FALSE(p.characters[18].underline);
    EXPECT_EQ(p.characters[18].link, -1);

    // Unknown or malformed tags stay visible; text without tags is untouched.
    EXPECT_EQ(ParseRichText("<color=nope>x", Color::white(), 30).text, "<color=nope>x");
    // The lone "<" is kept as text, and the real tag after it is still recognised.
    EXPECT_EQ(ParseRichText("a < b <b>c</b>", Color::white(), 30).text, "a < b c");
    // Żółw has four letters but takes seven bytes in UTF-8, so the entries must be per character
    // and not per byte.
    EXPECT_EQ(ParseRichText("<size=40>Ż</size>ółw", Color::white(), 30).characters.size(), 4u);
}

TEST_F(RichTextTest, LinkHitTestFollowsTheWords) {
    GameObject* canvas = MakeCanvas();
    // The 600 by 300 box is centred on a 1080 by 1920 screen, so its left edge is 540 - 300 = 240
    // and its top 960 + 150 = 1110.
    RectTransform* r = MakeRect(canvas, "Footer", {0.5f, 0.5f}, {0.5f, 0.5f}, {600, 300});
    auto* text = r->gameObject()->AddComponent<Text>();
    text->set_fontSize(20);  // characters 12 wide, lines 24 high, from the top left (240, 1110)
    text->set_text("Read our <link=privacy><u>Privacy Policy</u></link> and <link=terms>Terms of Use</link>.");
    // The hit tests below need the laid-out positions, so the layout is brought up to date first.
    Canvas::ForceUpdateCanvases();

    EXPECT_EQ(text->GetParsedText(), "Read our Privacy Policy and Terms of Use.");
    // "Read our " is 9 characters, so the link starts at 240 + 9 * 12 = 348, and 30 more lies
    // within its third letter. The first line covers heights 1086 to 1110, which is why 1100 hits
    // and 1080 further down does not.
    EXPECT_EQ(text->FindIntersectingLink({240 + 9 * 12 + 30, 1100}, nullptr), 0);  // on "Privacy"
    EXPECT_EQ(text->FindIntersectingLink({240 + 22 * 12 + 6, 1100}, nullptr), 0);  // last letter of "Policy"
    EXPECT_EQ(text->FindIntersectingLink({240 + 25 * 12 + 6, 1100}, nullptr), -1);  // on "and"
    EXPECT_EQ(text->FindIntersectingLink({240 + 28 * 12 + 6, 1100}, nullptr), 1);  // on "Terms"
    EXPECT_EQ(text->FindIntersectingLink({250, 1100}, nullptr), -1);                // on "Read"
    EXPECT_EQ(text->FindIntersectingLink({240 + 9 * 12 + 30, 1080}, nullptr), -1);  // below the line

    // A narrow box wraps "and Terms of Use." onto the second line.
    r->set_sizeDelta({300, 300});  // now from (390, 1110)
    // "Terms" starts 4 characters into the second line, which covers heights 1062 to 1086. The old
    // place at character 28 of the first line is now beyond the right edge at 690 and must give no
    // link.
    EXPECT_EQ(text->FindIntersectingLink({390 + 4 * 12 + 6, 1075}, nullptr), 1);
    EXPECT_EQ(text->FindIntersectingLink({390 + 28 * 12 + 6, 1100}, nullptr), -1);
    const ParsedText p = text->Parse();
    EXPECT_EQ(p.links[1].id, "terms");
}

// One row of the formatting table. An empty culture name selects the invariant culture.
struct FormatCase {
    double value;
    const char* format;
    const char* culture;
    const char* want;
};

TEST(NumberFormatTest, GroupedAndFixedFormats) {
    // Rounding has to come before grouping: 999.96 with one decimal becomes 1000.0 and only then
    // needs a separator. The sign is likewise decided after rounding, so -0.4 prints as 0 and not
    // as -0.
    const FormatCase cases[] = {
        {1234567.4, "N0", "", "1,234,567"},
        {1234.56, "N1", "", "1,234.6"},
        {1234567.4, "N0", "de-DE", "1.234.567"},
        {1234.56, "N1", "de-DE", "1.234,6"},
        {1234567.4, "N0", "fr-FR", "1\u202F234\u202F567"},
        {1234.56, "N1", "ru-RU", "1\u00A0234,6"},
        {1234567.4, "N0", "ja-JP", "1,234,567"},
        {-1500, "N0", "", "-1,500"},
        {999.96, "N1", "", "1,000.0"},
        {2.5, "N0", "", "3"},          // midpoints away from zero
        {-2.5, "N0", "", "-3"},
        {0.125, "N2", "", "0.13"},     // an exact binary midpoint
        {1.005, "N2", "", "1.00"},     // just below the midpoint in binary
        {-0.4, "N0", "", "0"},         // no sign on a zero result
        {10, "N0", "", "10"},
        {12.5, "F1", "de-DE", "12,5"},
        {1234.5, "N", "", "1,234.50"},  // two decimals by default
        {1e21, "N0", "", "1,000,000,000,000,000,000,000"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NumberFormat::Format(c.value, c.format, CultureInfo::GetCulture(c.culture)), c.want)
            << c.value << " " << c.format << " " << c.culture;
    // Not a number gives its name, whatever format was asked for.
    EXPECT_EQ(NumberFormat::Format(std::numeric_limits<double>::quiet_NaN(), "N0"), "NaN");
}

TEST(NumberFormatTest, CurrentCultureAndUnknownNames) {
    // Starts from the default culture, whatever ran before. The same call at the end keeps the
    // changed culture from leaking into later tests.
    EngineReset::ResetAll();
    EXPECT_EQ(NumberFormat::Format(1234, "N0"), "1,234");
    // A bare language name is resolved to a full culture name.
    CultureInfo::SetCurrentCulture("de");
    EXPECT_EQ(CultureInfo::CurrentCulture().name, "de-DE");
    EXPECT_EQ(NumberFormat::Format(1234, "N0"), "1.234");
    // German is still current at this point, so the comma expected next shows a real fall back to
    // invariant and not a refused change that leaves German in place.
    CultureInfo::SetCurrentCulture("xx-YY");  // unknown: invariant, with an error
    EXPECT_EQ(NumberFormat::Format(1234, "N0"), "1,234");
    EngineReset::ResetAll();
}

// The text holds the fewest digits that still identify the value in its own type. The switch to an
// exponent depends on the type too: a float changes at 1e7 and a double at 1e15. Unlike the
// grouped formats, a negative zero keeps its sign.
TEST(NumberFormatTest, RoundTripText) {
    EXPECT_EQ(NumberFormat::RoundTrip(0.1f), "0.1");
    EXPECT_EQ(NumberFormat::RoundTrip(1234567.f), "1234567");
    EXPECT_EQ(NumberFormat::RoundTrip(1e7f), "1E+07");
    EXPECT_EQ(NumberFormat::RoundTrip(3.4028235e38f), "3.4028235E+38");
    EXPECT_EQ(NumberFormat::RoundTrip(-1.5e-5f), "-1.5E-05");
    EXPECT_EQ(NumberFormat::RoundTrip(0.0001f), "0.0001");
    EXPECT_EQ(NumberFormat::RoundTrip(0.1), "0.1");
    EXPECT_EQ(NumberFormat::RoundTrip(123456789012345.0), "123456789012345");
    EXPECT_EQ(NumberFormat::RoundTrip(1e15), "1E+15");
    EXPECT_EQ(NumberFormat::RoundTrip(1.0 / 3.0), "0.3333333333333333");
    EXPECT_EQ(NumberFormat::RoundTrip(-0.0), "-0");
    EXPECT_EQ(NumberFormat::RoundTrip(std::numeric_limits<float>::infinity()), "Infinity");
    // Every shortest text reads back to the same value.
    for (float f : {0.1f, 1.f / 3.f, 16777217.f, 1e-30f, 123.456f, 7e-45f}) {
        auto back = NumberFormat::ParseFloat(NumberFormat::RoundTrip(f));
        ASSERT_TRUE(back.has_value()) << f;
        EXPECT_EQ(*back, f);
    }
}

TEST(NumberFormatTest, InvariantParsing) {
    struct IntCase {
        const char* text;
        std::optional<int32_t> want;
    };
    // Outer spaces and one sign are accepted. Separators, inner spaces, decimals and empty text
    // are refused, and so is a value one above the 32-bit maximum, which is neither clamped nor
    // wrapped.
    const IntCase ints[] = {
        {"42", 42}, {"  -17 ", -17}, {"+8", 8}, {"2147483647", 2147483647}, {"2147483648", std::nullopt},
        {"1,000", std::nullopt}, {"1 2", std::nullopt}, {"", std::nullopt}, {"-", std::nullopt},
        {"+-3", std::nullopt}, {"3.0", std::nullopt},
    };
    for (const auto& c : ints) EXPECT_EQ(NumberFormat::ParseInt(c.text), c.want) << '"' << c.text << '"';

    struct FloatCase {
        const char* text;
        std::optional<double> want;
    };
    const double inf = std::numeric_limits<double>::infinity();
    // Size is treated differently from the integers: too large a value becomes infinity with its
    // sign, and too small a one becomes 0. Only malformed text gives no value, and a decimal comma
    // counts as malformed.
    const FloatCase floats[] = {
        {"1.5", 1.5},   {" -2.25e1 ", -22.5}, {".5", 0.5},         {"5.", 5.0},           {"+1E-3", 0.001},
        {"1e400", inf}, {"-1e400", -inf},     {"1e-400", 0.0},     {"Infinity", inf},     {"1,5", std::nullopt},
        {"1e", std::nullopt}, {".", std::nullopt}, {"abc", std::nullopt}, {"1.2.3", std::nullopt},
    };
    for (const auto& c : floats) EXPECT_EQ(NumberFormat::ParseDouble(c.text), c.want) << '"' << c.text << '"';
    // Kept out of the table because NaN compares unequal even to itself.
    EXPECT_TRUE(std::isnan(*NumberFormat::ParseDouble("NaN")));
    // 1e39 fits a double but not a float, whose maximum is about 3.4e38.
    EXPECT_EQ(NumberFormat::ParseFloat("1e39"), std::numeric_limits<float>::infinity());
}
