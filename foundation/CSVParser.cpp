/*
 * Turns sheet text into string arrays, keyed tables and numbers. For the tables, text is cut into
 * lines and each line into trimmed fields, the first of which is the row key. ParseAsDictionary
 * keeps the rest of a row as a list, while ParseMultiValuesAsDictionary files it under the
 * header's column names. Lines whose first field is empty or starts with an underscore are left
 * out, and repeated keys are logged and skipped so that parsing goes on. Cells stay text until a
 * caller asks for numbers.
 */
#include "foundation/CSVParser.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cmath>
#include <string>

#include "engine/Log.h"

namespace {

// The range from tab to carriage return covers codes 9 to 13, so Trim also removes the '\r' that a
// Windows line ending leaves behind.
bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

void LogDataError(std::string_view sheet, std::string_view file, size_t lineIndex, std::string_view row,
                  std::string_view column, std::string_view problem) {
    std::string m = "MetaData: " + CSVParser::SheetLabel(sheet, file) + ", line " + std::to_string(lineIndex + 1) +
                    ", row \"" + std::string(row) + "\", column \"" + std::string(column) + "\": " +
                    std::string(problem);
    engine::Debug::LogError(m);
}

// One optional sign, then the rest. Returns the text without the sign and
// whether it was negative.
std::string_view StripSign(std::string_view s, bool& negative) {
    negative = false;
    if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    return s;
}

template <class T>
std::vector<T> ParsedNumbers(const std::vector<std::string>& cells, bool (*tryParse)(std::string_view, T&)) {
    std::vector<T> out;
    out.reserve(cells.size());
    for (const auto& c : cells) {
        T v{};
        // Cells that fail are dropped, so positions can shift: "1", "x", "3" gives 1, 3.
        if (tryParse(c, v)) out.push_back(v);
    }
    return out;
}

}  // namespace

std::string CSVParser::SheetLabel(std::string_view sheet, std::string_view file) {
    std::string out = "sheet \"" + (sheet.empty() ? std::string("(unnamed)") : std::string(sheet)) + "\"";
    if (!file.empty()) out.append(" (").append(file).append(")");
    return out;
}

bool MultiValueTable::HasColumn(std::string_view column) const {
    if (column.empty()) return false;
    // Starts at 1 because column 0 heads the row keys, which are not stored as cells.
    for (size_t i = 1; i < Columns.size(); ++i)
        if (Columns[i] == column) return true;
    return false;
}

std::string_view CSVParser::Trim(std::string_view s) {
    while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsSpace(s.back())) s.remove_suffix(1);
    return s;
}

// The views point into text, which must outlive them. There is at least one line, and a final
// newline adds an empty one: "a\nb\n" gives "a", "b" and "".
std::vector<std::string_view> CSVParser::SplitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    size_t start = 0;
    while (true) {
        size_t nl = text.find('\n', start);
        if (nl == std::string_view::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, nl - start));
        start = nl + 1;
    }
    return lines;
}

bool CSVParser::IgnoreLine(std::string_view text) { return text.empty() || text.front() == '_'; }

std::vector<std::string> CSVParser::SplitLine(std::string_view line) {
    line = Trim(line);
    // A comma splits when an even number of quotes follows it on the line.
    size_t quotesLeft = 0;
    for (char c : line) quotesLeft += c == '"';

    std::vector<std::string> fields;
    auto addField = [&fields](std::string_view f) {
        f = Trim(f);
        if (!f.empty() && f.front() == '"') f.remove_prefix(1);
        if (!f.empty() && f.back() == '"') f.remove_suffix(1);
        fields.emplace_back(f);
    };
    size_t start = 0;
    for (size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '"') {
            // In a,"b,c",d two quotes follow the first comma, one the second and none the third,
            // so the middle comma stays and the fields are a, then b,c and then d.
            --quotesLeft;
        } else if (line[i] == ',' && quotesLeft % 2 == 0) {
            addField(line.substr(start, i - start));
            start = i + 1;
        }
    }
    // Runs even for an empty line, so callers can take fields.front() without a check.
    addField(line.substr(start));
    return fields;
}

std::vector<std::string> CSVParser::ParseAsArray(std::string_view text) {
    std::vector<std::string> out;
    // Lines are kept whole, neither trimmed nor split.
    for (std::string_view line : SplitLines(text))
        if (!IgnoreLine(line)) out.emplace_back(line);
    return out;
}

SingleValueTable CSVParser::ParseAsDictionary(std::string_view text, std::string_view sheet, std::string_view file) {
    SingleValueTable table;
    table.Sheet = std::string(sheet);
    table.File = std::string(file);
    const auto lines = SplitLines(text);
    for (size_t i = 0; i < lines.size(); ++i) {
        std::vector<std::string> fields = SplitLine(lines[i]);
        if (IgnoreLine(fields.front())) continue;
        // The key is moved out before its emptied slot is erased; what remains are the row's
        // values.
        std::string key = std::move(fields.front());
        fields.erase(fields.begin());
        if (table.Rows.contains(key)) {
            LogDataError(sheet, file, i, key, "", "duplicate key (the first is kept)");
            continue;
        }
        table.Rows.emplace(std::move(key), std::move(fields));
    }
    return table;
}

MultiValueTable CSVParser::ParseMultiValuesAsDictionary(std::string_view text, std::string_view sheet,
                                                        std::string_view file) {
    MultiValueTable table;
    table.Sheet = std::string(sheet);
    table.File = std::string(file);
    const std::string_view trimmed = Trim(text);
    const auto lines = SplitLines(trimmed);
    // Error messages count lines of the file, blank lines trimmed away included.
    const size_t firstLine = static_cast<size_t>(std::count(text.data(), trimmed.data(), '\n'));
    // Header positions to skip: the later copies of a repeated column name.
    std::vector<bool> duplicateColumn;
    for (size_t i = 0; i < lines.size(); ++i) {
        std::vector<std::string> fields = SplitLine(lines[i]);
        if (IgnoreLine(fields.front())) continue;
        if (i == 0) {
            table.Columns = std::move(fields);
            duplicateColumn.assign(table.Columns.size(), false);
            // Column 0 is left out, as it holds the keys. In id,hp,hp,hp the last two are each
            // matched with the first hp, the unflagged one, and logged once.
            for (size_t j = 1; j < table.Columns.size(); ++j) {
                for (size_t k = 1; k < j; ++k) {
                    if (table.Columns[k] == table.Columns[j] && !duplicateColumn[k]) {
                        LogDataError(sheet, file, firstLine + i, table.Columns[0], table.Columns[j],
                                     "duplicate column name (the first is kept)");
                        duplicateColumn[j] = true;
                        break;
                    }
                }
            }
            continue;
        }
        const std::string& key = fields.front();
        // Keeps the lookups by j below in range, since a field beyond the header has no column.
        // Shorter rows are accepted and simply lack the last cells. The minimum of 1 lets a
        // key-only row through when the first line was ignored and Columns is empty.
        if (fields.size() > std::max<size_t>(table.Columns.size(), 1)) {
            LogDataError(sheet, file, firstLine + i, key, std::string(1, '#').append(std::to_string(table.Columns.size())),
                         "row has " + std::to_string(fields.size()) + " fields but the header only " +
                             std::to_string(table.Columns.size()) + " (row left out)");
            continue;
        }
        if (table.Rows.contains(key)) {
            LogDataError(sheet, file, firstLine + i, key, table.Columns.empty() ? std::string() : table.Columns[0],
                         "duplicate row key (the first is kept)");
            continue;
        }
        SheetMap<std::string> cells;
        cells.reserve(fields.size());
        for (size_t j = 1; j < fields.size(); ++j) {
            if (duplicateColumn[j]) continue;
            cells.emplace(table.Columns[j], std::move(fields[j]));
        }
        // key refers to fields.front(), so this move has to come after the last use of key.
        table.Rows.emplace(std::move(fields.front()), std::move(cells));
    }
    return table;
}

bool CSVParser::TryParseInt(std::string_view cell, int& out) {
    bool negative = false;
    std::string_view s = StripSign(Trim(cell), negative);
    // from_chars accepts a minus itself, so without the digit test "--5" would parse as 5.
    if (s.empty() || !IsDigit(s.front())) return false;
    // Parse as a wider magnitude so that the most negative int still fits.
    long long magnitude = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), magnitude);
    if (ec != std::errc() || end != s.data() + s.size()) return false;
    long long value = negative ? -magnitude : magnitude;
    // "-2147483648" has the magnitude 2147483648, which fits once negated, while the same digits
    // without the minus are refused. On failure out is left unwritten.
    if (value < INT32_MIN || value > INT32_MAX) return false;
    out = static_cast<int>(value);
    return true;
}

bool CSVParser::TryParseFloat(std::string_view cell, float& out) {
    bool negative = false;
    std::string_view s = StripSign(Trim(cell), negative);
    // digits [. digits] [e [sign] digits], at least one digit before the exponent.
    size_t i = 0, digits = 0;
    while (i < s.size() && IsDigit(s[i])) ++i, ++digits;
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && IsDigit(s[i])) ++i, ++digits;
    }
    // ".5" and "5." pass with one digit each, a lone "." does not. This test also keeps out inf
    // and nan, which from_chars would accept.
    if (digits == 0) return false;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        size_t j = i + 1;
        if (j < s.size() && (s[j] == '+' || s[j] == '-')) ++j;
        size_t expDigits = 0;
        while (j < s.size() && IsDigit(s[j])) ++j, ++expDigits;
        // An exponent mark needs digits after it, so "1e" and "1e+" are refused.
        if (expDigits == 0) return false;
        i = j;
    }
    if (i != s.size()) return false;
    float value = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    // "1e99" is well formed but too large for a float, so it fails here.
    if (ec != std::errc() || end != s.data() + s.size() || !std::isfinite(value)) return false;
    out = negative ? -value : value;
    return true;
}

int CSVParser::ParseInt(std::string_view cell) {
    int v = 0;
    // A bad cell and a real 0 look alike here; TryParseInt tells them apart.
    return TryParseInt(cell, v) ? v : 0;
}

float CSVParser::ParseFloat(std::string_view cell) {
    float v = 0;
    return TryParseFloat(cell, v) ? v : 0.0f;
}

std::vector<int> CSVParser::ParseIntArray(const std::vector<std::string>& cells) {
    return ParsedNumbers<int>(cells, TryParseInt);
}

std::vector<float> CSVParser::ParseFloatArray(const std::vector<std::string>& cells) {
    return ParsedNumbers<float>(cells, TryParseFloat);
}
