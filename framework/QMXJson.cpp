/*
 * Turns JSON text into a JsonValue tree and back. Reading is recursive descent over one cursor,
 * m_pos: NextToken classifies what comes next, ParseByToken picks a reader, and the object and
 * array readers call back into it for their contents. Malformed structure makes the container
 * being read come out as none, while m_failed voids the whole result once Parse checks it. Writing
 * walks the tree depth first and appends to a single string.
 */
#include "framework/QMXJson.h"

#include <cmath>
#include <type_traits>

#include "framework/NetNumber.h"
#include "framework/NumberText.h"
#include "framework/Utf8.h"

namespace QMX {

// Reading stops after the first complete value and what follows it is not looked at, so "1 2"
// reads as 1.
JsonValue QMXJson::Deserialize(std::optional<std::string_view> text) {
    if (!text) return {};
    return Parser::Parse(*text);
}

std::string QMXJson::Serialize(const JsonValue& value) { return Serializer::Serialize(value); }

// --- reading -----------------------------------------------------------------

JsonValue QMXJson::Parser::Parse(std::string_view json) {
    Parser parser(json);
    JsonValue value = parser.ParseValue();
    // After a failure the readers may still hand back partly built values, so the flag is checked
    // here, once the recursion has unwound.
    return parser.m_failed ? JsonValue() : value;
}

// pos must lie inside the text, since the character is read without a bounds check; NextWord tests
// AtEnd() first for that reason.
bool QMXJson::Parser::IsWordBreak(size_t pos) const {
    return WORD_BREAK.find(m_json[pos]) != std::string_view::npos || Utf8::WhiteSpaceLength(m_json, pos) > 0;
}

void QMXJson::Parser::EatWhitespace() {
    while (!AtEnd()) {
        const size_t n = Utf8::WhiteSpaceLength(m_json, m_pos);
        if (n == 0) break;
        m_pos += n;
    }
}

std::string QMXJson::Parser::NextWord() {
    const size_t start = m_pos;
    while (!AtEnd() && !IsWordBreak(m_pos)) ++m_pos;
    return std::string(m_json.substr(start, m_pos - start));
}

// Closing brackets, commas and bare words are consumed here. Opening brackets, quotes, colons and
// the first character of a number stay under the cursor, because the code that handles those
// tokens starts by skipping or reading that character itself.
QMXJson::Parser::TOKEN QMXJson::Parser::NextToken() {
    EatWhitespace();
    if (AtEnd()) return TOKEN::NONE;
    switch (m_json[m_pos]) {
        case '{': return TOKEN::CURLY_OPEN;
        case '}': ++m_pos; return TOKEN::CURLY_CLOSE;
        case '[': return TOKEN::SQUARED_OPEN;
        case ']': ++m_pos; return TOKEN::SQUARED_CLOSE;
        case ',': ++m_pos; return TOKEN::COMMA;
        case '"': return TOKEN::STRING;
        case ':': return TOKEN::COLON;
        case '0': case '1': case '2': case '3': case '4':
        case '5': case '6': case '7': case '8': case '9':
        case '-': return TOKEN::NUMBER;
        default: break;
    }
    // The switch has already dealt with the WORD_BREAK characters and white space is eaten, so the
    // word has at least one character and the cursor moves on. The match is exact: "True" or
    // "nullx" gives NONE.
    const std::string word = NextWord();
    if (word == "false") return TOKEN::FALSE;
    if (word == "true") return TOKEN::TRUE;
    if (word == "null") return TOKEN::NULL_;
    return TOKEN::NONE;
}

JsonValue QMXJson::Parser::ParseValue() { return ParseByToken(NextToken()); }

JsonValue QMXJson::Parser::ParseByToken(TOKEN token) {
    switch (token) {
        case TOKEN::STRING: return ParseString();
        case TOKEN::NUMBER: return ParseNumber();
        case TOKEN::CURLY_OPEN: return ParseObject();
        case TOKEN::SQUARED_OPEN: return ParseArray();
        case TOKEN::TRUE: return true;
        case TOKEN::FALSE: return false;
        case TOKEN::COLON:
            // A stray colon is a none value; consume it so an array holding one cannot loop forever.
            ++m_pos;
            return {};
        // A written null, a NONE and a misplaced comma or closing bracket all come out as none, so
        // callers cannot tell them apart.
        default: return {};
    }
}

JsonValue QMXJson::Parser::ParseObject() {
    // The 201st open level sets m_failed, which also stops the loops of the enclosing containers.
    // Each way out lowers m_depth again, so the limit counts nesting and not the number of
    // containers.
    if (++m_depth > MAX_DEPTH) m_failed = true;
    JsonDictionary table;
    ++m_pos;  // '{'
    while (!m_failed) {
        const TOKEN token = NextToken();
        if (token == TOKEN::NONE) break;
        if (token == TOKEN::COMMA) continue;
        if (token == TOKEN::CURLY_CLOSE) {
            --m_depth;
            return table;
        }
        // Whatever the token, the key is read as a text.
        std::string name = ParseString();
        if (m_failed || NextToken() != TOKEN::COLON) break;
        // NextToken leaves the colon in place. Without this step ParseValue would meet it first
        // and store none as the value.
        ++m_pos;  // ':'
        JsonValue value = ParseValue();
        table.Set(name, std::move(value));
    }
    --m_depth;
    return {};
}

JsonValue QMXJson::Parser::ParseArray() {
    if (++m_depth > MAX_DEPTH) m_failed = true;
    JsonList array;
    ++m_pos;  // '['
    while (!m_failed) {
        const TOKEN token = NextToken();
        if (token == TOKEN::NONE) break;
        // Commas are passed over wherever they stand and none is required, so "[1,,2,]" and "[1
        // 2]" both give the elements 1 and 2.
        if (token == TOKEN::COMMA) continue;
        if (token == TOKEN::SQUARED_CLOSE) {
            --m_depth;
            return array;
        }
        // The token is handed on instead of calling ParseValue, because a word such as true has
        // been consumed already and a second NextToken would miss it.
        array.push_back(ParseByToken(token));
    }
    --m_depth;
    return {};
}

// Reads four hex digits into one UTF-16 unit, so "00e9" gives 14 * 16 + 9 = 233. The cursor moves
// only on success, and it must not be past the end, as the unsigned subtraction would wrap.
bool QMXJson::Parser::ReadHexUnit(char32_t& unit) {
    if (m_json.size() - m_pos < 4) return false;
    unit = 0;
    for (int i = 0; i < 4; ++i) {
        const char c = m_json[m_pos + i];
        int d;
        if (c >= '0' && c <= '9') d = c - '0';
        else if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
        else return false;
        unit = unit * 16 + static_cast<char32_t>(d);
    }
    m_pos += 4;
    return true;
}

// Copies bytes as they are until the closing quote, so UTF-8 passes through untouched: neither a
// quote nor a backslash byte can occur inside a multi-byte character. Text that ends before the
// closing quote yields what was read so far.
std::string QMXJson::Parser::ParseString() {
    std::string s;
    // Skip one character: the opening quote of a well-formed text.
    if (!AtEnd()) Utf8::Next(m_json, m_pos);
    while (!AtEnd()) {
        const char c = m_json[m_pos++];
        if (c == '"') break;
        if (c != '\\') {
            s.push_back(c);
            continue;
        }
        if (AtEnd()) break;
        const char e = m_json[m_pos];
        switch (e) {
            case '"': case '\\': case '/': s.push_back(e); ++m_pos; break;
            case 'b': s.push_back('\b'); ++m_pos; break;
            case 'f': s.push_back('\f'); ++m_pos; break;
            case 'n': s.push_back('\n'); ++m_pos; break;
            case 'r': s.push_back('\r'); ++m_pos; break;
            case 't': s.push_back('\t'); ++m_pos; break;
            case 'u': {
                ++m_pos;
                char32_t unit = 0;
                if (!ReadHexUnit(unit)) {
                    m_failed = true;
                    return s;
                }
                if (unit >= 0xD800 && unit <= 0xDBFF && m_json.substr(m_pos, 2) == "\\u") {
                    // A high surrogate joins the low surrogate escaped right after it.
                    const size_t mark = m_pos;
                    m_pos += 2;
                    char32_t low = 0;
                    if (ReadHexUnit(low) && low >= 0xDC00 && low <= 0xDFFF) {
                        // D83D followed by DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
                        unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
                    } else {
                        // The second escape is no low surrogate, so the cursor goes back and the
                        // main loop reads it as an escape of its own, failing there if its digits
                        // are broken.
                        m_pos = mark;
                    }
                }
                Utf8::Append(s, unit);  // a lone surrogate becomes U+FFFD
                break;
            }
            default:
                // Unknown escapes are dropped with their backslash.
                Utf8::Next(m_json, m_pos);
                break;
        }
    }
    return s;
}

// The spelling picks the type: "10" is read as a 64-bit integer, "10.0" and "1e1" as doubles. A
// word the number parser turns down becomes 0 and does not fail the document.
JsonValue QMXJson::Parser::ParseNumber() {
    const std::string number = NextWord();
    if (number.find_first_of(".eE") == std::string::npos) return NetNumber::ParseInt64(number).value_or(0);
    return NetNumber::ParseDouble(number).value_or(0.0);
}

// --- writing -----------------------------------------------------------------

std::string QMXJson::Serializer::Serialize(const JsonValue& value) {
    Serializer serializer;
    serializer.SerializeValue(value);
    // The text is a member of a local object, which a plain return would copy, hence the explicit
    // move.
    return std::move(serializer.m_builder);
}

// Picks the output by the stored type at compile time and recurses for lists and dictionaries.
// bool needs its own branch, since the last one would print it as 1 or 0. Nesting is not limited
// here, but a tree deeper than MAX_DEPTH reads back as none.
void QMXJson::Serializer::SerializeValue(const JsonValue& value) {
    std::visit(
        [this](const auto& v) {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::monostate>) {
                m_builder += "null";
            } else if constexpr (std::is_same_v<T, std::string>) {
                SerializeString(v);
            } else if constexpr (std::is_same_v<T, bool>) {
                m_builder += v ? "true" : "false";
            } else if constexpr (std::is_same_v<T, JsonList>) {
                m_builder.push_back('[');
                bool first = true;
                for (const auto& element : v) {
                    if (!first) m_builder.push_back(',');
                    SerializeValue(element);
                    first = false;
                }
                m_builder.push_back(']');
            } else if constexpr (std::is_same_v<T, JsonDictionary>) {
                m_builder.push_back('{');
                bool first = true;
                for (const auto& [key, element] : v) {
                    if (!first) m_builder.push_back(',');
                    SerializeString(key);
                    m_builder.push_back(':');
                    SerializeValue(element);
                    first = false;
                }
                m_builder.push_back('}');
            } else if constexpr (std::is_floating_point_v<T>) {
                // JSON has no text for infinities or NaN; null keeps the document readable.
                m_builder += std::isfinite(v) ? NumberText::RoundTrip(v) : "null";
            } else {
                m_builder += std::to_string(v);
            }
        },
        value.storage());
}

void QMXJson::Serializer::SerializeString(std::string_view text) {
    m_builder.push_back('"');
    const auto escapeUnit = [this](unsigned unit) {
        static constexpr char DIGITS[] = "0123456789abcdef";
        m_builder.push_back('\\');
        m_builder.push_back('u');
        // Takes the unit four bits at a time from the top, so 0xE9 is written as the digits 0, 0,
        // e, 9.
        for (int shift = 12; shift >= 0; shift -= 4) m_builder.push_back(DIGITS[(unit >> shift) & 0xF]);
    };
    size_t pos = 0;
    while (pos < text.size()) {
        const char32_t c = Utf8::Next(text, pos);
        switch (c) {
            case '"': m_builder += "\\\""; break;
            case '\\': m_builder += "\\\\"; break;
            case '\b': m_builder += "\\b"; break;
            case '\f': m_builder += "\\f"; break;
            case '\n': m_builder += "\\n"; break;
            case '\r': m_builder += "\\r"; break;
            case '\t': m_builder += "\\t"; break;
            default:
                if (c >= 32 && c <= 126) {
                    m_builder.push_back(static_cast<char>(c));
                } else if (c >= 0x10000) {
                    // Characters above 0xFFFF need two units, the reverse of the joining in
                    // ParseString: 0x1F600 leaves v = 0xF600, which splits into D83D and DE00.
                    const unsigned v = static_cast<unsigned>(c - 0x10000);
                    escapeUnit(0xD800 + (v >> 10));
                    escapeUnit(0xDC00 + (v & 0x3FF));
                } else {
                    escapeUnit(static_cast<unsigned>(c));
                }
        }
    }
    m_builder.push_back('"');
}

}  // namespace QMX
