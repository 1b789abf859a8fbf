#pragma once
// Reader of the design sheets: comma-separated text split at line feeds, with
// quote-aware fields. Three shapes: multi-value rows, single-value key lists
// and plain line arrays. Data errors are logged with sheet, file, line, row
// and column; the offending entry is left out and reading goes on.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// Lets string-keyed maps be searched with a string_view without a copy.
struct SheetKeyHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
};

template <class V>
using SheetMap = std::unordered_map<std::string, V, SheetKeyHash, std::equal_to<>>;

// Rows keyed by their first field; each row maps column name -> cell text.
// `Columns` is the header in order (the first entry names the key column).
struct MultiValueTable {
    std::string Sheet;
    // The file it was read from, for error messages; empty for text given by hand.
    std::string File;
    std::vector<std::string> Columns;
    SheetMap<SheetMap<std::string>> Rows;

    bool HasColumn(std::string_view column) const;
};

// Keys mapped to the list of their remaining cells, in column order.
struct SingleValueTable {
    std::string Sheet;
    std::string File;
    SheetMap<std::vector<std::string>> Rows;
};

class CSVParser {
public:
    // Lines that are not ignored, unsplit and untrimmed, in file order.
    static std::vector<std::string> ParseAsArray(std::string_view text);
    // file names the sheet's file in error messages.
    static SingleValueTable ParseAsDictionary(std::string_view text, std::string_view sheet = {},
                                              std::string_view file = {});
    static MultiValueTable ParseMultiValuesAsDictionary(std::string_view text, std::string_view sheet = {},
                                                        std::string_view file = {});
    // "sheet "Name" (file)" for messages about a sheet.
    static std::string SheetLabel(std::string_view sheet, std::string_view file);

    // Splits at commas outside double quotes; trims each field and strips one
    // leading and one trailing quote.
    static std::vector<std::string> SplitLine(std::string_view line);
    // Empty, or beginning with '_'.
    static bool IgnoreLine(std::string_view text);

    // 0 when the cell does not parse.
    static int ParseInt(std::string_view cell);
    static float ParseFloat(std::string_view cell);
    // The numbers of the cells that parse, in order.
    static std::vector<int> ParseIntArray(const std::vector<std::string>& cells);
    static std::vector<float> ParseFloatArray(const std::vector<std::string>& cells);

    // Strict forms: false when the cell is not a number.
    static bool TryParseInt(std::string_view cell, int& out);
    static bool TryParseFloat(std::string_view cell, float& out);

    static std::string_view Trim(std::string_view s);
    static std::vector<std::string_view> SplitLines(std::string_view text);
};
