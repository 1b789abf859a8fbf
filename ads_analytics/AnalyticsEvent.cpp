/*
 * Builds analytics events from keyed values and turns them into text. The data is a list searched
 * from the front, in which Set keeps each key once. The Create functions check the name before any
 * event exists and return null for a missing or empty one, while AddEventData checks each later
 * value. A monetization event also stores its amount under CentsKey, and Cents reads it back from
 * there.
 */
#include "ads_analytics/AnalyticsEvent.h"

#include <charconv>
#include <cmath>
#include <stdexcept>

#include "engine/Log.h"

namespace QMX {

// Entries go through Set, so when a key is repeated the last value wins, at the place of the
// first.
AnalyticsEventData::AnalyticsEventData(std::initializer_list<Entry> entries) {
    for (const Entry& e : entries) Set(e.first, e.second);
}

// Replacing keeps the key's position: setting a, b and then a again leaves a first, with its new
// value. New keys go to the end.
void AnalyticsEventData::Set(const std::string& key, AnalyticsValue value) {
    for (Entry& e : m_entries)
        if (e.first == key) {
            e.second = std::move(value);
            return;
        }
    m_entries.emplace_back(key, std::move(value));
}

// The pointer leads into the stored entry, so use it before the next Set or Erase. Null means the
// key is absent, which differs from a key holding monostate.
const AnalyticsValue* AnalyticsEventData::Find(std::string_view key) const {
    for (const Entry& e : m_entries)
        if (e.first == key) return &e.second;
    return nullptr;
}

bool AnalyticsEventData::Erase(std::string_view key) {
    for (auto it = m_entries.begin(); it != m_entries.end(); ++it)
        if (it->first == key) {
            // Erasing invalidates the iterator, so the loop must end here. One removal is enough
            // because Set never adds a key twice.
            m_entries.erase(it);
            return true;
        }
    return false;
}

namespace {
// std::to_chars without a precision writes the shortest text that reads back as the same value.
// Keeping F as float matters: 0.1f gives "0.1", but widened to double it would give
// "0.10000000149011612". NaN and infinity are handled first to fix their spelling. The 64
// characters are ample for the shortest form of a float or double.
template <class F>
std::string Shortest(F v) {
    if (std::isnan(v)) return "NaN";
    if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}
}  // namespace

std::string AnalyticsValueText(const AnalyticsValue& value) {
    struct Visitor {
        std::string operator()(std::monostate) const { return ""; }
        std::string operator()(bool b) const { return b ? "True" : "False"; }
        std::string operator()(int32_t i) const { return std::to_string(i); }
        std::string operator()(int64_t i) const { return std::to_string(i); }
        std::string operator()(uint32_t i) const { return std::to_string(i); }
        std::string operator()(float f) const { return Shortest(f); }
        std::string operator()(double d) const { return Shortest(d); }
        std::string operator()(const std::string& s) const { return s; }
    };
    return std::visit(Visitor{}, value);
}

AnalyticsEvent::Ptr AnalyticsEvent::Create(const std::string& name) {
    if (name.empty()) {
        engine::Debug::LogWarning("[AnalyticsEvent] Event name can't be null or empty value");
        return nullptr;
    }
    auto event = std::make_shared<AnalyticsEvent>();
    event->m_data.Set(EventConsts::Name, name);
    return event;
}

namespace {
// The dictionary's name, or none (with its warning) when it cannot name an event.
bool HasValidName(const AnalyticsEventData& dictionary) {
    const AnalyticsValue* name = dictionary.Find(AnalyticsEvent::EventConsts::Name);
    if (!name) {
        engine::Debug::LogWarning(std::string("[AnalyticsEvent] Missing ") + AnalyticsEvent::EventConsts::Name +
                                  " parameter in dictionary.");
        return false;
    }
    if (std::holds_alternative<std::monostate>(*name)) {
        engine::Debug::LogWarning("[AnalyticsEvent] Event name can't be null or empty value");
        return false;
    }
    const std::string* text = std::get_if<std::string>(name);
    // A name of another type, such as the int32_t 5, throws instead of giving a warning and null,
    // so callers of the dictionary overloads must expect both outcomes.
    if (!text) throw std::invalid_argument("AnalyticsEvent: \"name\" is not text");
    if (text->empty()) {
        engine::Debug::LogWarning("[AnalyticsEvent] Event name can't be null or empty value");
        return false;
    }
    return true;
}
}  // namespace

AnalyticsEvent::Ptr AnalyticsEvent::Create(AnalyticsEventData&& dictionary) {
    // The check only reads the dictionary, so a rejected one is left unmoved with the caller.
    if (!HasValidName(dictionary)) return nullptr;
    return std::make_shared<AnalyticsEvent>(std::move(dictionary));
}

// A refused value is logged and the event returned unchanged, so a chain of calls carries on. Zero
// and false are accepted; only monostate and empty text are refused. An existing key is
// overwritten, and that includes the event's name.
AnalyticsEvent& AnalyticsEvent::AddEventData(const std::string& name, AnalyticsValue value) {
    if (std::holds_alternative<std::monostate>(value)) {
        engine::Debug::LogError("[AnalyticsEvent] Parameter can't be null. Parameter " + name + " won't be added.");
        return *this;
    }
    if (const std::string* s = std::get_if<std::string>(&value); s && s->empty()) {
        engine::Debug::LogError("[AnalyticsEvent] String parameter can't be empty. Parameter " + name +
                                " won't be added.");
        return *this;
    }
    m_data.Set(name, std::move(value));
    return *this;
}

std::string AnalyticsEvent::EventName() const {
    const AnalyticsValue* name = m_data.Find(EventConsts::Name);
    if (!name) return {};
    return AnalyticsValueText(*name);
}

std::string AnalyticsEvent::ToString() const {
    std::string out = "{";
    for (const auto& [key, value] : m_data) out += key + ": '" + AnalyticsValueText(value) + "', ";
    // Cuts the ", " after the last entry, giving for example {name: 'buy', cents: '250'}. With no
    // entries there is nothing to cut, and the result is "{}".
    if (!m_data.empty()) out.resize(out.size() - 2);
    return out + "}";
}

AnalyticsMonetizationEvent::Ptr AnalyticsMonetizationEvent::Create(const std::string& name, int32_t cents) {
    if (name.empty()) {
        engine::Debug::LogWarning("[AnalyticsEvent] Event name can't be null or empty value");
        return nullptr;
    }
    auto event = std::make_shared<AnalyticsMonetizationEvent>();
    event->m_data.Set(EventConsts::Name, name);
    event->m_data.Set(CentsKey, cents);
    return event;
}

AnalyticsMonetizationEvent::Ptr AnalyticsMonetizationEvent::Create(AnalyticsEventData&& dictionary, int32_t cents) {
    if (!HasValidName(dictionary)) return nullptr;
    auto event = std::make_shared<AnalyticsMonetizationEvent>(std::move(dictionary));
    // Set after the dictionary is taken over, so the argument replaces a cents entry the
    // dictionary brought along.
    event->m_data.Set(CentsKey, cents);
    return event;
}

// A missing amount counts as 0. An int64_t is accepted when it fits: 250 is returned, while
// 3000000000 throws, as does any other type, uint32_t and double included.
int32_t AnalyticsMonetizationEvent::Cents() const {
    const AnalyticsValue* cents = m_data.Find(CentsKey);
    if (!cents) return 0;
    if (const int32_t* i = std::get_if<int32_t>(cents)) return *i;
    if (const int64_t* l = std::get_if<int64_t>(cents); l && *l >= INT32_MIN && *l <= INT32_MAX)
        return static_cast<int32_t>(*l);
    throw std::invalid_argument("AnalyticsMonetizationEvent: \"cents\" is not a 32-bit integer");
}

}  // namespace QMX
