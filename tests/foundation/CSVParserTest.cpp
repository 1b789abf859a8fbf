/*
 * Pins down how sheet text becomes lines, cells, numbers and keyed tables, and how bad data is
 * handled. SplitLine and IgnoreLine are checked first, then the number parsers, then the table
 * parsers that return rows by key. Faulty rows are reported through the log, which LogCatcher
 * collects, and parsing goes on with the remaining lines. The last test feeds generated bytes
 * through the table and array parsers to check that the limits hold for arbitrary input.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "foundation/CSVParser.h"
#include "SheetTestSupport.h"

using Fields = std::vector<std::string>;

// Cells are trimmed, then lose one quote at each end; inner doubled quotes stay doubled. In x,"
// the comma has one quote after it, so it does not split, and stripping the end quote leaves "x,".
// An empty line still gives one empty cell.
TEST(CSVParser, SplitLineHonoursQuotes) {
    struct Case {
        const char* line;
        Fields fields;
    } cases[] = {
        {"a,b,c", {"a", "b", "c"}},
        {"  a , b ,c  ", {"a", "b", "c"}},
        {"key,\"one, two\",3", {"key", "one, two", "3"}},
        {"key,\"say \"\"hi\"\"\",x", {"key", "say \"\"hi\"\"", "x"}},
        {"key,  \"padded\"  ", {"key", "padded"}},
        {"a,,c,", {"a", "", "c", ""}},
        {"", {""}},
        {"a,b\r", {"a", "b"}},
        {"\"", {""}},
        {"x,\"", {"x,"}},
        {"x,\"\"", {"x", ""}},
        // An odd quote count: only commas followed by an even number of quotes split.
        {"a,\"b,c", {"a,\"b", "c"}},
    };
    for (const auto& c : cases) EXPECT_EQ(CSVParser::SplitLine(c.line), c.fields) << c.line;
}

// The underscore counts only as the very first character. Parsers that trim their lines first
// therefore skip " _key", while ParseAsArray keeps it.
TEST(CSVParser, IgnoreLine) {
    EXPECT_TRUE(CSVParser::IgnoreLine(""));
    EXPECT_TRUE(CSVParser::IgnoreLine("_comment,1"));
    EXPECT_FALSE(CSVParser::IgnoreLine(" _comment"));
    EXPECT_FALSE(CSVParser::IgnoreLine("key"));
}

TEST(CSVParser, NumberParsing) {
    // The whole trimmed cell must be a valid integer, or the result is 0. So "1.5" is not cut to
    // 1, and 2147483648, one above the int maximum, gives 0 instead of wrapping or clamping.
    struct IntCase {
        const char* cell;
        int value;
    } ints[] = {{"42", 42},    {" -7 ", -7},   {"+3", 3},    {"\t12\r", 12}, {"1.5", 0},
                {"1,000", 0},  {"", 0},        {"abc", 0},   {"- 1", 0},     {"2147483647", 2147483647},
                {"2147483648", 0}, {"-2147483648", -2147483647 - 1}, {"99999999999999999999", 0}};
    for (const auto& c : ints) EXPECT_EQ(CSVParser::ParseInt(c.cell), c.value) << c.cell;

    // The same all-or-nothing rule applies: a decimal comma, an unfinished exponent, hex, named
    // values such as nan, and 1e99, which exceeds the float range, all give 0.
    struct FloatCase {
        const char* cell;
        float value;
    } floats[] = {{"1.25", 1.25f}, {" -0.5 ", -0.5f}, {"+2", 2.0f}, {".5", 0.5f}, {"5.", 5.0f},
                  {"1e3", 1000.0f}, {"2.5E-1", 0.25f}, {"1,5", 0.0f}, {"1e", 0.0f}, {"nan", 0.0f},
                  {"Infinity", 0.0f}, {"1e99", 0.0f}, {".", 0.0f}, {"", 0.0f}, {"0x10", 0.0f}};
    for (const auto& c : floats) EXPECT_FLOAT_EQ(CSVParser::ParseFloat(c.cell), c.value) << c.cell;

    // Arrays drop bad cells instead of storing 0, so positions can shift: " 6" is cell 2 in the
    // input but element 1 in the result.
    EXPECT_EQ(CSVParser::ParseIntArray({"5", "x", " 6", "", "7.5", "-1"}), (std::vector<int>{5, 6, -1}));
    EXPECT_EQ(CSVParser::ParseFloatArray({"0.5", "x", "2"}), (std::vector<float>{0.5f, 2.0f}));
}

TEST(CSVParser, ArrayKeepsLinesAsTheyAre) {
    auto lines = CSVParser::ParseAsArray("first, with comma\r\n_hidden\n _shown\n\nlast");
    // Only empty and underscore lines are removed. The carriage return and the leading space
    // survive, so callers must trim for themselves.
    EXPECT_EQ(lines, (Fields{"first, with comma\r", " _shown", "last"}));
}

TEST(CSVParser, SingleValueDictionary) {
    LogCatcher log;
    auto t = CSVParser::ParseAsDictionary("Price,10,20,\"30\"\r\n _Skipped,1\n_Comment,2\n\nLone\nPrice,99", "Test");
    ASSERT_EQ(t.Rows.size(), 2u);
    EXPECT_EQ(t.Rows.at("Price"), (Fields{"10", "20", "30"}));
    // A key without values is still a row, with an empty list.
    EXPECT_EQ(t.Rows.at("Lone"), Fields{});
    // The repeated key keeps its first line and names sheet and line.
    ASSERT_EQ(log.errors.size(), 1u);
    EXPECT_NE(log.errors[0].find("\"Test\""), std::string::npos);
    EXPECT_NE(log.errors[0].find("line 6"), std::string::npos);
    EXPECT_NE(log.errors[0].find("\"Price\""), std::string::npos);
}

TEST(CSVParser, MultiValueDictionary) {
    LogCatcher log;
    const char* text =
        "\n  ID,Name,HP,Note\r\n"
        "_comment,x,y,z\n"
        "Slime,\"Green, small\",30,\"a \"\"b\"\"\"\r\n"
        " _Padded,P,1\n"
        "Short,Bat\n"
        "\n"
        "KeyOnly\n";
    auto t = CSVParser::ParseMultiValuesAsDictionary(text, "Enemies");
    EXPECT_TRUE(log.errors.empty());
    EXPECT_EQ(t.Columns, (Fields{"ID", "Name", "HP", "Note"}));
    ASSERT_EQ(t.Rows.size(), 3u);
    EXPECT_EQ(t.Rows.at("Slime").at("Name"), "Green, small");
    EXPECT_EQ(t.Rows.at("Slime").at("Note"), "a \"\"b\"\"");
    EXPECT_EQ(t.Rows.at("Slime").at("HP"), "30");
    // A short row holds only the cells it has. HP and Note are absent from "Short", not present as
    // empty strings.
    EXPECT_EQ(t.Rows.at("Short").size(), 1u);
    EXPECT_TRUE(t.Rows.at("KeyOnly").empty());
    EXPECT_FALSE(t.Rows.contains("_Padded"));
    EXPECT_TRUE(t.HasColumn("Note"));
    // Columns lists the key column too, but HasColumn answers only for value columns, matching
    // what a row can contain.
    EXPECT_FALSE(t.HasColumn("ID"));
}

TEST(CSVParser, MultiValueDataErrorsAreNamedAndContained) {
    LogCatcher log;
    const char* text =
        "\n\n"
        "ID,A,B,A\n"
        "r1,1,2,3\n"
        "r2,1,2,3,4\n"
        "r1,9,9\n"
        "r3,5\n";
    auto t = CSVParser::ParseMultiValuesAsDictionary(text, "Broken");
    // Errors arrive in reading order: the repeated header name, then r2 with four values for three
    // columns, then the second r1.
    ASSERT_EQ(log.errors.size(), 3u);
    EXPECT_NE(log.errors[0].find("column \"A\""), std::string::npos) << log.errors[0];
    EXPECT_NE(log.errors[1].find("row \"r2\""), std::string::npos) << log.errors[1];
    // Lines count from the top of the text, the trimmed blank lines included.
    EXPECT_NE(log.errors[1].find("line 5"), std::string::npos) << log.errors[1];
    EXPECT_NE(log.errors[2].find("row \"r1\""), std::string::npos) << log.errors[2];
    for (const auto& l : log.errors) EXPECT_NE(l.find("\"Broken\""), std::string::npos) << l;
    // The duplicate column is dropped, the long row left out, the first r1 kept.
    EXPECT_EQ(t.Rows.at("r1").at("A"), "1");
    // The second A is skipped together with its cell, so the value 3 does not overwrite 1 and only
    // A and B remain.
    EXPECT_EQ(t.Rows.at("r1").size(), 2u);
    EXPECT_FALSE(t.Rows.contains("r2"));
    EXPECT_EQ(t.Rows.at("r3").at("A"), "5");
}

TEST(CSVParser, IgnoredHeaderLeavesTheHeaderEmpty) {
    LogCatcher log;
    auto t = CSVParser::ParseMultiValuesAsDictionary("_ID,A,B\nr1,1,2\nr2\nr3,3", "NoHeader");
    // The line after an ignored header is not promoted to header. With no columns, any row with
    // values is too long, so only the bare key r2 is accepted.
    EXPECT_TRUE(t.Columns.empty());
    EXPECT_EQ(log.errors.size(), 2u);  // r1 and r3
    ASSERT_EQ(t.Rows.size(), 1u);
    EXPECT_TRUE(t.Rows.at("r2").empty());
}

TEST(CSVParser, RandomBytesNeverBreakTheParser) {
    LogCatcher log;  // keeps the expected data errors off the console
    // A fixed seed makes every run produce the same texts, so a failure can be repeated.
    std::mt19937 rng(1234567u);
    const char alphabet[] = {',', '"', '\n', '\r', ' ', '_', 'a', 'b', '1', '.', '-', '\t', '\0', '\xEF', '\xFF'};
    for (int round = 0; round < 400; ++round) {
        std::string text(rng() % 300, '\0');
        // Even rounds draw from CSV-relevant characters to reach quoting and line handling often;
        // odd rounds use any byte value.
        const bool structured = round % 2 == 0;
        for (char& c : text)
            c = structured ? alphabet[rng() % sizeof(alphabet)] : static_cast<char>(rng() & 0xFF);
        auto multi = CSVParser::ParseMultiValuesAsDictionary(text, "Fuzz");
        // A row can hold at most one cell per column besides the key. The one is added on the left
        // because subtracting it from an unsigned zero would wrap, and max covers the case without
        // a header.
        for (const auto& [key, cells] : multi.Rows) EXPECT_LE(cells.size() + 1, std::max<size_t>(multi.Columns.size(), 1));
        auto single = CSVParser::ParseAsDictionary(text, "Fuzz");
        for (const auto& [key, cells] : single.Rows) {
            CSVParser::ParseIntArray(cells);
            CSVParser::ParseFloatArray(cells);
        }
        CSVParser::ParseAsArray(text);
    }
}
