#pragma once
// One analytics event: a dictionary of named parameters. "name" is required;
// "value", "st1", "st2", "st3" are the reserved optional keys.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace QMX {

// None stands for a null value; floats come from outside builders (a float
// parameter of the event's own setters is stored as double).
using AnalyticsValue = std::variant<std::monostate, bool, int32_t, int64_t, uint32_t, float, double, std::string>;

// Parameters in insertion order; setting a key again replaces its value in place.
class AnalyticsEventData {
public:
    using Entry = std::pair<std::string, AnalyticsValue>;
    AnalyticsEventData() = default;
    AnalyticsEventData(std::initializer_list<Entry> entries);

    void Set(const std::string& key, AnalyticsValue value);
    const AnalyticsValue* Find(std::string_view key) const;
    bool Contains(std::string_view key) const { return Find(key) != nullptr; }
    bool Erase(std::string_view key);
    size_t size() const { return m_entries.size(); }
    bool empty() const { return m_entries.empty(); }
    std::vector<Entry>::const_iterator begin() const { return m_entries.begin(); }
    std::vector<Entry>::const_iterator end() const { return m_entries.end(); }

private:
    std::vector<Entry> m_entries;
};

// The platform's default text form: bools "True"/"False", numbers shortest.
std::string AnalyticsValueText(const AnalyticsValue& value);

class AnalyticsEvent {
public:
    struct EventConsts {
        static constexpr const char* Name = "name";
        static constexpr const char* Value = "value";
        static constexpr const char* ST1 = "st1";
        static constexpr const char* ST2 = "st2";
        static constexpr const char* ST3 = "st3";
    };
    using Ptr = std::shared_ptr<AnalyticsEvent>;

    // Null (with a warning) for an empty name.
    static Ptr Create(const std::string& name);
    // Adopts the dictionary; null without a non-empty text "name". A "name"
    // that is not text is a programming error (std::invalid_argument).
    static Ptr Create(AnalyticsEventData&& dictionary);

    // Wraps a dictionary as it is, without the name check (replayed pages).
    explicit AnalyticsEvent(AnalyticsEventData data = {}) : m_data(std::move(data)) {}
    virtual ~AnalyticsEvent() = default;

    AnalyticsEvent& Value(int32_t value) { return AddEventData(EventConsts::Value, value); }
    AnalyticsEvent& Value(int64_t value) { return AddEventData(EventConsts::Value, value); }
    AnalyticsEvent& ST1(const std::string& text) { return AddEventData(EventConsts::ST1, text); }
    AnalyticsEvent& ST2(const std::string& text) { return AddEventData(EventConsts::ST2, text); }
    AnalyticsEvent& ST3(const std::string& text) { return AddEventData(EventConsts::ST3, text); }
    AnalyticsEvent& Parameter(const std::string& name, bool v) { return AddEventData(name, v); }
    AnalyticsEvent& Parameter(const std::string& name, int32_t v) { return AddEventData(name, v); }
    AnalyticsEvent& Parameter(const std::string& name, int64_t v) { return AddEventData(name, v); }
    AnalyticsEvent& Parameter(const std::string& name, float v) { return AddEventData(name, static_cast<double>(v)); }
    AnalyticsEvent& Parameter(const std::string& name, double v) { return AddEventData(name, v); }
    AnalyticsEvent& Parameter(const std::string& name, const std::string& v) { return AddEventData(name, v); }
    AnalyticsEvent& Parameter(const std::string& name, const char* v) {
        return AddEventData(name, v ? AnalyticsValue(std::string(v)) : AnalyticsValue());
    }
    // The common store: a null or empty-text value is refused with an error line.
    AnalyticsEvent& AddEventData(const std::string& name, AnalyticsValue value);

    const AnalyticsEventData& EventData() const { return m_data; }
    std::string EventName() const;
    // "{name: 'launch', st1: 'launch'}"
    std::string ToString() const;

protected:
    AnalyticsEventData m_data;
};

class AnalyticsMonetizationEvent : public AnalyticsEvent {
public:
    using Ptr = std::shared_ptr<AnalyticsMonetizationEvent>;
    static constexpr const char* CentsKey = "cents";

    static Ptr Create(const std::string& name, int32_t cents);
    // "cents" replaces any present.
    static Ptr Create(AnalyticsEventData&& dictionary, int32_t cents);

    explicit AnalyticsMonetizationEvent(AnalyticsEventData data = {}) : AnalyticsEvent(std::move(data)) {}
    // 0 when absent; a value that is not a 32-bit integer is a programming error (std::invalid_argument).
    int32_t Cents() const;
};

}  // namespace QMX
