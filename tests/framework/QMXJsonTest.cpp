/*
 * Pins down how JSON text is read into a tree of JsonValue and how such a tree is written back.
 * Tables list single inputs with their exact results, including the leniency towards malformed
 * text. Random trees are then written and read again and must come back equal, and random bytes
 * must pass through the reader and the writer without breaking either.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <random>

#include "framework/NumberText.h"
#include "framework/QMXJson.h"

using QMX::JsonDictionary;
using QMX::JsonList;
using QMX::JsonValue;
using QMX::QMXJson;

namespace {

TEST(QMXJsonReadTest, ReadsTheValueTree) {
    const JsonValue v = QMXJson::Deserialize(R"({"count": 42, "items": [true, null, "text"], "ratio": 1.5})");
    const JsonDictionary* d = v.Get<JsonDictionary>();
    ASSERT_NE(d, nullptr);
    ASSERT_EQ(d->size(), 3u);
    EXPECT_EQ(*d->Find("count"), JsonValue(int64_t{42}));
    EXPECT_TRUE(d->Find("count")->Is<int64_t>());
    EXPECT_EQ(*d->Find("items"), JsonValue(JsonList{true, nullptr, "text"}));
    EXPECT_TRUE(d->Find("ratio")->Is<double>());
    EXPECT_EQ(*d->Find("ratio"), JsonValue(1.5));
    // Iteration must follow the order of the keys in the text.
    std::vector<std::string> keys;
    for (const auto& [key, value] : *d) keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"count", "items", "ratio"}));
}

// The repeated key keeps its first position but takes its last value, so "a" stays ahead of "b"
// with the value 3.
TEST(QMXJsonReadTest, LaterDuplicateKeysOverwriteInPlace) {
    const JsonValue v = QMXJson::Deserialize(R"({"a":1,"b":2,"a":3})");
    EXPECT_EQ(v, JsonValue(JsonDictionary{{"a", 3}, {"b", 2}}));
    EXPECT_EQ(QMXJson::Serialize(v), R"({"a":3,"b":2})");
}

TEST(QMXJsonReadTest, NumbersSplitIntoIntegersAndFloats) {
    struct Case {
        const char* text;
        JsonValue expected;
    };
    // A point or an exponent makes the number a double, even if it is whole or cannot be parsed:
    // "5." gives 5.0 and "1.5e" gives 0.0. Other failures give the integer 0, and an integer
    // beyond 64 bits is not turned into a double.
    const Case cases[] = {
        {"1e3", 1000.0},
        {"-7", int64_t{-7}},
        {"12abc", int64_t{0}},  // digits followed by letters
        {"0x10", int64_t{0}},
        {"1.5e", 0.0},
        {"1.2.3", 0.0},
        {"-0.5", -0.5},
        {"1E+2", 100.0},
        {"5.", 5.0},
        {"-.25", -0.25},
        {"5-", int64_t{-5}},  // trailing sign
        {"-(5)", int64_t{0}},
        {"12\xC2\xA4", int64_t{12}},  // currency sign
        {"9223372036854775807", std::numeric_limits<int64_t>::max()},
        {"-9223372036854775808", std::numeric_limits<int64_t>::min()},
        {"9223372036854775808", int64_t{0}},  // out of range
        {"1e400", 0.0},
        {"1e-400", 0.0},
        {"-", int64_t{0}},
    };
    for (const auto& c : cases) {
        const JsonValue v = QMXJson::Deserialize(c.text);
        EXPECT_EQ(v, c.expected) << c.text;
        // Comparing the index of the stored alternative tells integer 0 from double 0.0, whether
        // or not equality does.
        EXPECT_EQ(v.storage().index(), c.expected.storage().index()) << c.text;
    }
}

TEST(QMXJsonReadTest, LenientAndMalformedInputs) {
    struct Case {
        const char* text;
        JsonValue expected;
    };
    // An unknown word such as "tru" voids the list around it, whereas a stray bracket only adds a
    // none element. In the last row the object fails at the missing colon and reads as none;
    // reading resumes at 1, the leftover brace gives another none, and then comes 2.
    const Case cases[] = {
        {R"({"a":1,,})", JsonDictionary{{"a", 1}}},  // repeated and trailing commas
        {R"({,"a":1})", JsonDictionary{{"a", 1}}},
        {"[1,,2,]", JsonList{1, 2}},
        {R"({"a" 1})", JsonValue()},  // key without colon
        {"[1,2", JsonValue()},        // cut off
        {R"({"a":1)", JsonValue()},
        {"", JsonValue()},
        {" \t\r\n ", JsonValue()},
        {"tru", JsonValue()},
        {"[tru]", JsonValue()},
        {"[true,nul]", JsonValue()},
        {R"({"a":1} trailing text)", JsonDictionary{{"a", 1}}},
        {"]", JsonValue()},
        {"[}]", JsonList{nullptr}},  // a stray bracket is a none value
        {"[:]", JsonList{nullptr}},  // and so is a stray colon
        {"\xC2\xA0[1]\xE3\x80\x80", JsonList{1}},  // Unicode white space
        {R"({"a":{"b":[1,{"c":null}]}})", JsonDictionary{{"a", JsonDictionary{{"b", JsonList{1, JsonDictionary{{"c", nullptr}}}}}}}},
        {R"([{"a" 1}, 2])", JsonList{nullptr, 1, nullptr, 2}},  // the broken object reads as none, the rest goes on
    };
    for (const auto& c : cases) EXPECT_EQ(QMXJson::Deserialize(c.text), c.expected) << c.text;
    EXPECT_TRUE(QMXJson::Deserialize(std::nullopt).IsNone());
}

TEST(QMXJsonReadTest, StringEscapes) {
    struct Case {
        const char* text;
        JsonValue expected;
    };
    const Case cases[] = {
        {R"("q\"b\\s\/ \b\f\n\r\t")", "q\"b\\s/ \b\f\n\r\t"},
        {R"("\u00e9\u00C9")", "\xC3\xA9\xC3\x89"},
        {R"("\ud83d\ude00")", "\xF0\x9F\x98\x80"},          // surrogate pair
        {R"("\ud83dx")", "\xEF\xBF\xBDx"},                   // lone surrogate
        {R"("\ude00\ud83d")", "\xEF\xBF\xBD\xEF\xBF\xBD"},  // pair in the wrong order
        {R"("a\qb\é")", "ab"},                               // unknown escapes are dropped
        {R"("unterminated)", "unterminated"},
        {R"("\u0000")", std::string(1, '\0')},
        {R"("\u12)", JsonValue()},  // escape cut off
        {R"(["\uZZZZ"])", JsonValue()},
        {R"({"k\u00e9y":"v"})", JsonDictionary{{"k\xC3\xA9y", "v"}}},
        {"\"raw \xE2\x9C\x93\"", "raw \xE2\x9C\x93"},
    };
    for (const auto& c : cases) EXPECT_EQ(QMXJson::Deserialize(c.text), c.expected) << c.text;
}

TEST(QMXJsonReadTest, DeepNestingReadsAsNoneWithoutExhaustingTheStack) {
    // The limit itself is still accepted; one more level reads as none.
    const int depth = QMXJson::Parser::MAX_DEPTH;
    const std::string ok = std::string(depth, '[') + std::string(depth, ']');
    EXPECT_FALSE(QMXJson::Deserialize(ok).IsNone());
    EXPECT_TRUE(QMXJson::Deserialize(std::string(depth + 1, '[') + std::string(depth + 1, ']')).IsNone());
    // Unclosed brackets would read as none anyway. The point is the depth: a reader that recursed
    // for every bracket would need a million nested calls.
    EXPECT_TRUE(QMXJson::Deserialize(std::string(1000000, '[')).IsNone());
    std::string objects;
    for (int i = 0; i < 100000; ++i) objects += R"({"a":)";
    EXPECT_TRUE(QMXJson::Deserialize(objects).IsNone());
}

TEST(QMXJsonWriteTest, EscapesAndFormats) {
    struct Case {
        JsonValue value;
        const char* expected;
    };
    // Doubles switch to exponent form at 1E+15 and 1E-05. Size alone does not decide for floats:
    // 1e7f becomes 1E+07 while the larger 16777216.0f stays plain. A float is written with its own
    // shortest digits, so 0.1f gives 0.1. JSON has no form for NaN or infinity, so they become
    // null.
    const Case cases[] = {
        {JsonDictionary{{"name", "caf\xC3\xA9"}}, R"({"name":"caf\u00e9"})"},
        {0.1, "0.1"},
        {0.1f, "0.1"},
        {"a\tb", R"("a\tb")"},
        {"q\"b\\s/\b\f\n\r", R"("q\"b\\s/\b\f\n\r")"},
        {"\x01\x7F", R"("\u0001\u007f")"},
        {"\xE2\x82\xAC", R"("\u20ac")"},
        {"\xF0\x9F\x98\x80", R"("\ud83d\ude00")"},
        {"\xFF", R"("\ufffd")"},  // a byte that is not UTF-8
        {'x', R"("x")"},
        {nullptr, "null"},
        {true, "true"},
        {JsonList{1, false, JsonList{}, JsonDictionary{}}, "[1,false,[],{}]"},
        {int8_t{-8}, "-8"},
        {uint16_t{65535}, "65535"},
        {std::numeric_limits<int64_t>::min(), "-9223372036854775808"},
        {std::numeric_limits<uint64_t>::max(), "18446744073709551615"},
        {1.0, "1"},
        {-1.5, "-1.5"},
        {1e21, "1E+21"},
        {1e15, "1E+15"},
        {1e14, "100000000000000"},
        {123456789012345680.0, "1.2345678901234568E+17"},
        {0.0001, "0.0001"},
        {0.00001, "1E-05"},
        {1.0 / 3.0, "0.3333333333333333"},
        {16777216.0f, "16777216"},
        {1e7f, "1E+07"},
        {3.4028235e38f, "3.4028235E+38"},
        {std::numeric_limits<double>::quiet_NaN(), "null"},
        {std::numeric_limits<double>::infinity(), "null"},
    };
    for (const auto& c : cases) EXPECT_EQ(QMXJson::Serialize(c.value), c.expected) << c.expected;
}

// Random trees whose numbers keep their kind through a write and a read.
JsonValue RandomTree(std::mt19937& rng, int depth) {
    // Kinds 6 and 7 are the containers. Below depth 3 only leaves are drawn, which ends the
    // recursion.
    std::uniform_int_distribution<int> kind(0, depth > 3 ? 5 : 7);
    switch (kind(rng)) {
        case 0: return JsonValue();
        case 1: return rng() % 2 == 0;
        // One draw gives 32 bits, so two are joined to reach the full 64-bit range, negative
        // values included.
        case 2: return static_cast<int64_t>((uint64_t{rng()} << 32) | rng());
        case 3: {
            std::uniform_real_distribution<double> mantissa(-1.0, 1.0);
            std::uniform_int_distribution<int> exponent(-30, 30);
            const double d = mantissa(rng) * std::pow(10.0, exponent(rng));
            const std::string text = QMX::NumberText::RoundTrip(d);
            // A double written without a point or exponent would read back as an integer. 5.0, for
            // example, is written as "5", so such a value goes into the tree as an integer from
            // the start.
            if (text.find_first_of(".E") == std::string::npos) return static_cast<int64_t>(d);
            return d;
        }
        case 4:
        case 5: {
            // Code points from every plane, the escaped ones among them.
            std::string s;
            const int n = static_cast<int>(rng() % 8);
            for (int i = 0; i < n; ++i) {
                // One draw in four is kept to ASCII, since control characters and quotes would
                // hardly turn up among 0x110000 code points.
                char32_t cp = rng() % 4 == 0 ? rng() % 0x80 : rng() % 0x110000;
                // Surrogates have no valid UTF-8 form and could not come back unchanged.
                if (cp >= 0xD800 && cp <= 0xDFFF) cp = 'z';
                std::string tmp;
                // Encodes the code point as UTF-8 by hand. U+20AC takes the three-byte branch: E0
                // | 2, 80 | 2 and 80 | 2C give E2 82 AC.
                if (cp < 0x80) tmp.push_back(static_cast<char>(cp));
                else if (cp < 0x800) tmp = {char(0xC0 | (cp >> 6)), char(0x80 | (cp & 0x3F))};
                else if (cp < 0x10000) tmp = {char(0xE0 | (cp >> 12)), char(0x80 | ((cp >> 6) & 0x3F)), char(0x80 | (cp & 0x3F))};
                else tmp = {char(0xF0 | (cp >> 18)), char(0x80 | ((cp >> 12) & 0x3F)), char(0x80 | ((cp >> 6) & 0x3F)), char(0x80 | (cp & 0x3F))};
                s += tmp;
            }
            return s;
        }
        case 6: {
            JsonList list;
            const int n = static_cast<int>(rng() % 5);
            for (int i = 0; i < n; ++i) list.push_back(RandomTree(rng, depth + 1));
            return list;
        }
        default: {
            JsonDictionary dict;
            const int n = static_cast<int>(rng() % 5);
            // Only seven different keys exist, so one can be drawn twice within a dictionary.
            for (int i = 0; i < n; ++i) dict.Set("k" + std::to_string(rng() % 7), RandomTree(rng, depth + 1));
            return dict;
        }
    }
}

TEST(QMXJsonRoundTripTest, RandomTreesReadBackEqual) {
    // A fixed seed repeats the same sequence of draws, so a failing tree can be produced again.
    std::mt19937 rng(20261226);
    for (int i = 0; i < 2000; ++i) {
        const JsonValue tree = RandomTree(rng, 0);
        const std::string text = QMXJson::Serialize(tree);
        // Containers and texts survive exactly; a lone none reads back as none too.
        EXPECT_EQ(QMXJson::Deserialize(text), tree) << text;
        // The writer's output is plain ASCII.
        for (unsigned char c : text) ASSERT_LT(c, 0x80) << text;
    }
}

TEST(QMXJsonFuzzTest, RandomBytesNeverBreakTheReader) {
    std::mt19937 rng(7);
    // Holds JSON punctuation, digits and the letters of true, false and null, along with a
    // no-break space and the start of an unfinished UTF-8 sequence. Odd rounds draw from it to get
    // further into the parser than the raw bytes of even rounds.
    const std::string alphabet = "{}[],:\"\\/-+.eE0123456789truefalsn \t\n\xC2\xA0\xF0\x9F";
    for (int i = 0; i < 20000; ++i) {
        std::string input;
        const size_t length = rng() % 64;
        for (size_t k = 0; k < length; ++k)
            input.push_back(i % 2 == 0 ? static_cast<char>(rng() & 0xFF) : alphabet[rng() % alphabet.size()]);
        const JsonValue v = QMXJson::Deserialize(input);
        // Whatever was read can be written, and the written text reads back.
        const std::string text = QMXJson::Serialize(v);
        // The result is not compared, because a number may change its kind on the way: 1.0 is
        // written as "1" and returns as an integer.
        QMXJson::Deserialize(text);
    }
}

}  // namespace
