#pragma once
// Plain value tree read and written by QMXJson: none, bool, integers, floats,
// text, lists and insertion-ordered dictionaries.
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

namespace QMX {

class JsonValue;
using JsonList = std::vector<JsonValue>;

// Keys keep the order of their first insertion; setting a key again replaces
// its value in place.
class JsonDictionary {
public:
    using Entry = std::pair<std::string, JsonValue>;

    JsonDictionary() = default;
    JsonDictionary(std::initializer_list<Entry> entries);

    JsonValue& operator[](const std::string& key);
    void Set(const std::string& key, JsonValue value);
    const JsonValue* Find(std::string_view key) const;
    // Defined below JsonValue: they need the element type complete.
    bool Contains(std::string_view key) const;
    size_t size() const;
    bool empty() const;

    std::vector<Entry>::const_iterator begin() const;
    std::vector<Entry>::const_iterator end() const;

    bool operator==(const JsonDictionary& other) const;

private:
    std::vector<Entry> m_entries;
    std::unordered_map<std::string, size_t> m_index;
};

class JsonValue {
public:
    using Storage = std::variant<std::monostate, bool, int64_t, uint64_t, float, double, std::string, JsonList,
                                 JsonDictionary>;

    JsonValue() = default;
    JsonValue(std::nullptr_t) {}
    JsonValue(bool b) : m_value(b) {}
    // Every integer type: unsigned 64-bit stays unsigned, the rest widen to a signed 64-bit integer.
    template <class I, std::enable_if_t<std::is_integral_v<I> && !std::is_same_v<I, bool> && !std::is_same_v<I, char>, int> = 0>
    JsonValue(I i) {
        if constexpr (std::is_unsigned_v<I> && sizeof(I) == 8) m_value = static_cast<uint64_t>(i);
        else m_value = static_cast<int64_t>(i);
    }
    // A single character is kept as a one-character text.
    JsonValue(char c) : m_value(std::string(1, c)) {}
    JsonValue(float f) : m_value(f) {}
    JsonValue(double d) : m_value(d) {}
    JsonValue(long double d) : m_value(static_cast<double>(d)) {}
    JsonValue(const char* s) : m_value(std::string(s ? s : "")) {}
    JsonValue(std::string_view s) : m_value(std::string(s)) {}
    JsonValue(std::string s) : m_value(std::move(s)) {}
    JsonValue(JsonList l) : m_value(std::move(l)) {}
    JsonValue(JsonDictionary d) : m_value(std::move(d)) {}

    bool IsNone() const { return std::holds_alternative<std::monostate>(m_value); }
    template <class T>
    bool Is() const { return std::holds_alternative<T>(m_value); }
    // The held value of that type, or null when it holds another.
    template <class T>
    const T* Get() const { return std::get_if<T>(&m_value); }
    template <class T>
    T* Get() { return std::get_if<T>(&m_value); }

    const Storage& storage() const { return m_value; }
    bool operator==(const JsonValue& other) const { return m_value == other.m_value; }

private:
    Storage m_value;
};

inline bool JsonDictionary::Contains(std::string_view key) const { return Find(key) != nullptr; }
inline size_t JsonDictionary::size() const { return m_entries.size(); }
inline bool JsonDictionary::empty() const { return m_entries.empty(); }
inline std::vector<JsonDictionary::Entry>::const_iterator JsonDictionary::begin() const { return m_entries.begin(); }
inline std::vector<JsonDictionary::Entry>::const_iterator JsonDictionary::end() const { return m_entries.end(); }

}  // namespace QMX
