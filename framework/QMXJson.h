#pragma once
// Small, lenient JSON reader and compact writer for plain value trees.
// Structural failures read as none; reading never fails its caller.
#include <optional>
#include <string>
#include <string_view>

#include "framework/JsonValue.h"

namespace QMX {

class QMXJson {
public:
    using Value = JsonValue;
    using List = JsonList;
    using Dictionary = JsonDictionary;

    // The value tree of the text; none for no text, empty text or malformed structure.
    static JsonValue Deserialize(std::optional<std::string_view> text);
    // Compact JSON text, without white space.
    static std::string Serialize(const JsonValue& value);

    class Parser;
    class Serializer;
};

class QMXJson::Parser {
public:
    enum class TOKEN {
        NONE = 0,
        CURLY_OPEN = 1,
        CURLY_CLOSE = 2,
        SQUARED_OPEN = 3,
        SQUARED_CLOSE = 4,
        COLON = 5,
        COMMA = 6,
        STRING = 7,
        NUMBER = 8,
        TRUE = 9,
        FALSE = 10,
        NULL_ = 11,
    };
    static constexpr std::string_view WORD_BREAK = "{}[],:\"";
    // Nesting deeper than this reads as none rather than exhausting the stack.
    static constexpr int MAX_DEPTH = 200;

    static JsonValue Parse(std::string_view json);

private:
    explicit Parser(std::string_view json) : m_json(json) {}

    bool AtEnd() const { return m_pos >= m_json.size(); }
    bool IsWordBreak(size_t pos) const;
    void EatWhitespace();
    std::string NextWord();
    TOKEN NextToken();

    JsonValue ParseValue();
    JsonValue ParseByToken(TOKEN token);
    JsonValue ParseObject();
    JsonValue ParseArray();
    std::string ParseString();
    JsonValue ParseNumber();
    bool ReadHexUnit(char32_t& unit);

    std::string_view m_json;
    size_t m_pos = 0;
    int m_depth = 0;
    // Set by input the reader cannot represent (a broken \u escape, too deep a nesting):
    // the whole document then reads as none.
    bool m_failed = false;
};

class QMXJson::Serializer {
public:
    static std::string Serialize(const JsonValue& value);

private:
    void SerializeValue(const JsonValue& value);
    void SerializeString(std::string_view text);

    std::string m_builder;
};

}  // namespace QMX
