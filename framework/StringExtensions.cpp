/*
 * Answers simple questions about optional text, turns camel case into underscore names and splits
 * dotted keys. The case conversion works on UTF-8 bytes in one pass: ASCII letters directly,
 * two-byte characters by decoding, lowering and encoding them again, and other bytes unchanged.
 */
#include "framework/StringExtensions.h"

namespace QMX {

bool StringExtensions::IsNullOrEmpty(std::optional<std::string_view> text) { return !text || text->empty(); }

bool StringExtensions::IsNotEmpty(std::optional<std::string_view> text) { return !IsNullOrEmpty(text); }

namespace {
// The small letter of a capital written in two UTF-8 bytes (Latin, Greek, Cyrillic); other code points stay.
char32_t LowerTwoByte(char32_t c) {
    // In these ranges the small letter lies 0x20 higher, such as 0xC4 to 0xE4. The excluded 0xD7
    // is the multiplication sign, and 0x3A2 is unassigned.
    if ((c >= 0xC0 && c <= 0xDE && c != 0xD7) || (c >= 0x391 && c <= 0x3AB && c != 0x3A2) || (c >= 0x410 && c <= 0x42F))
        return c + 0x20;
    if (c >= 0x400 && c <= 0x40F) return c + 0x50;
    if (c == 0x178) return 0xFF;
    // Here capital and small letter are neighbours, but which of them is even differs by range:
    // 0x100 becomes 0x101, while 0x139 becomes 0x13A.
    const bool evenCapitals = (c >= 0x100 && c <= 0x137) || (c >= 0x14A && c <= 0x177);
    const bool oddCapitals = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
    if ((evenCapitals && c % 2 == 0) || (oddCapitals && c % 2 == 1)) return c + 1;
    return c;
}
}  // namespace

std::string StringExtensions::CamelCaseToUnderscores(std::string_view text) {
    std::string out;
    out.reserve(text.size() + text.size() / 2);
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // Only A-Z counts as a capital for the underscore, and each one in a run gets its own:
        // "HTTPServer" becomes "h_t_t_p_server".
        const bool capital = c >= 'A' && c <= 'Z';
        // Same as the pattern "(?<=.)([A-Z])": '.' is any character but a line feed.
        if (capital && i > 0 && text[i - 1] != '\n') out.push_back('_');
        const auto lead = static_cast<unsigned char>(c);
        // Takes a lead byte only together with a valid continuation byte. The bytes C3 84 decode
        // to 0xC4, are lowered to 0xE4 and written as C3 A4; the extra ++i skips the second byte.
        if (lead >= 0xC2 && lead <= 0xDF && i + 1 < text.size() &&
            (static_cast<unsigned char>(text[i + 1]) & 0xC0) == 0x80) {
            // Lower-casing covers the whole text, accented capitals too.
            const char32_t lower = LowerTwoByte(((lead & 0x1Fu) << 6) | (static_cast<unsigned char>(text[i + 1]) & 0x3Fu));
            out.push_back(static_cast<char>(0xC0 | (lower >> 6)));
            out.push_back(static_cast<char>(0x80 | (lower & 0x3F)));
            ++i;
            continue;
        }
        out.push_back(capital ? static_cast<char>(c - 'A' + 'a') : c);
    }
    return out;
}

std::vector<std::string> StringExtensions::SplitByDot(std::string_view key) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (true) {
        const size_t dot = key.find('.', start);
        // The part after the last dot is added before the loop ends, so the result has at least
        // one part: "" gives one empty part, "a..b" gives "a", "" and "b".
        parts.emplace_back(key.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start));
        if (dot == std::string_view::npos) break;
        start = dot + 1;
    }
    return parts;
}

}  // namespace QMX
