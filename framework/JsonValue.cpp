/*
 * Entries sit in a vector for order, with a map from key to position; nothing removes entries, so
 * positions stay valid.
 */
#include "framework/JsonValue.h"

namespace QMX {

JsonDictionary::JsonDictionary(std::initializer_list<Entry> entries) {
    for (const auto& e : entries) Set(e.first, e.second);
}

// A later new key may reallocate the entries and invalidate this reference.
JsonValue& JsonDictionary::operator[](const std::string& key) {
    auto it = m_index.find(key);
    if (it != m_index.end()) return m_entries[it->second].second;
    m_index.emplace(key, m_entries.size());
    m_entries.emplace_back(key, JsonValue());
    return m_entries.back().second;
}

void JsonDictionary::Set(const std::string& key, JsonValue value) { (*this)[key] = std::move(value); }

const JsonValue* JsonDictionary::Find(std::string_view key) const {
    auto it = m_index.find(std::string(key));
    return it == m_index.end() ? nullptr : &m_entries[it->second].second;
}

// Order counts: equal pairs inserted differently compare unequal.
bool JsonDictionary::operator==(const JsonDictionary& other) const { return m_entries == other.m_entries; }

}  // namespace QMX
