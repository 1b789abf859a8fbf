/*
 * Gathers events in a list, writes the list to the preferences as a numbered page of text, and
 * later reads the pages back and logs them to one service. A page is closed when the list is full
 * or the replay begins; on loss of focus it is saved but stays open. savedPagesCount is both the
 * number of closed pages and the index of the next one, while the stored count also covers a saved
 * open page. That way a later run finds the open page as well.
 */
#include "ads_analytics/CacheService.h"

#include <charconv>

#include "ads_analytics/QAnalytics.h"
#include "framework/PauseManager.h"
#include "framework/QLog.h"
#include "framework/QMXJson.h"
#include "framework/QPlayerPrefs.h"
#include "framework/RoutineManager.h"

namespace QMX {

namespace {
// Writing and replay must agree on this character; with another value, stored pages of several
// events could no longer be split.
constexpr char kSeparator = '\x01';

JsonValue ToJson(const AnalyticsValue& v) {
    struct Visitor {
        JsonValue operator()(std::monostate) const { return JsonValue(); }
        JsonValue operator()(bool b) const { return JsonValue(b); }
        JsonValue operator()(int32_t i) const { return JsonValue(i); }
        JsonValue operator()(int64_t i) const { return JsonValue(i); }
        JsonValue operator()(uint32_t i) const { return JsonValue(i); }
        // Widening is exact, so 0.1f is held as about 0.10000000149 and not as 0.1.
        JsonValue operator()(float f) const { return JsonValue(static_cast<double>(f)); }
        JsonValue operator()(double d) const { return JsonValue(d); }
        JsonValue operator()(const std::string& s) const { return JsonValue(s); }
    };
    return std::visit(Visitor{}, v);
}

// Types can widen on the way through the store: what was an int32_t or float may return as int64_t
// or double. A value that matches none of the types, such as a nested dictionary, is kept as its
// JSON text.
AnalyticsValue FromJson(const JsonValue& v) {
    if (const bool* b = v.Get<bool>()) return *b;
    if (const int64_t* i = v.Get<int64_t>()) return *i;
    if (const uint64_t* u = v.Get<uint64_t>()) return static_cast<int64_t>(*u);
    if (const double* d = v.Get<double>()) return *d;
    if (const float* f = v.Get<float>()) return static_cast<double>(*f);
    if (const std::string* s = v.Get<std::string>()) return *s;
    if (v.IsNone()) return std::monostate{};
    return QMXJson::Serialize(v);
}

std::string PageText(const std::vector<AnalyticsEvent>& events) {
    std::string text;
    for (const AnalyticsEvent& e : events) {
        JsonDictionary d;
        for (const auto& [key, value] : e.EventData()) d.Set(key, ToJson(value));
        text += QMXJson::Serialize(JsonValue(std::move(d)));
        // Added after each event and trimmed from the end below, so two events give one separator
        // and split into two parts; a leftover one would produce an empty third part.
        text += kSeparator;
    }
    while (!text.empty() && text.back() == kSeparator) text.pop_back();
    return text;
}

// One stored part: its dictionary, and whether it is a monetization event with its cents.
struct StoredPart {
    // Holds every entry of the dictionary, the cents entry included.
    AnalyticsEventData data;
    bool monetization = false;
    // Has meaning only when monetization is true.
    int32_t cents = 0;
};

// On false, out may already be partly filled, so the caller must not use it.
bool ParsePart(const std::string& json, StoredPart& out) {
    const JsonValue value = QMXJson::Deserialize(json);
    const JsonDictionary* d = value.Get<JsonDictionary>();
    if (!d) return false;
    for (const auto& [key, v] : *d) out.data.Set(key, FromJson(v));
    // The presence of this entry is the only thing that tells a stored monetization event from a
    // plain one.
    if (const JsonValue* cents = d->Find(AnalyticsMonetizationEvent::CentsKey)) {
        // The integer of the entry's text form.
        const std::string text = AnalyticsValueText(FromJson(*cents));
        int32_t parsed = 0;
        auto r = std::from_chars(text.data(), text.data() + text.size(), parsed);
        // The whole text must be one int32_t: "199" passes, "1.5" stops at the point with
        // characters left, and "3000000000" is out of range. The last two make the part
        // unreadable.
        if (r.ec != std::errc() || r.ptr != text.data() + text.size()) return false;
        out.monetization = true;
        out.cents = parsed;
    }
    return true;
}
}  // namespace

const QLogPrefix& CacheService::LogPrefix() {
    static const QLogPrefix prefix(QAnalytics::Prefix(), "CacheService");
    return prefix;
}

std::string CacheService::GetIndexedServiceKey(const std::string& serviceName, int index) {
    return std::string(SAVE_KEY) + serviceName + "_" + std::to_string(index);
}

std::string CacheService::CountKey(const std::string& serviceName) {
    return std::string(SAVE_KEY) + serviceName + "_Count";
}

// serviceName is declared before the other two members, so it is ready when they read it; name has
// been moved from by then. The stored count makes new pages follow those left by earlier runs.
CacheService::CacheService(std::string name)
    : serviceName(std::move(name)),
      cacheCapacity(serviceName == "apps_flyer" ? APPSFLYER_CACHE_CAPACITY : CACHE_CAPACITY),
      savedPagesCount(QPlayerPrefs::GetInt(CountKey(serviceName), 0)) {
    // Without a pause manager the cache still works, but loss of focus no longer saves the open
    // page.
    if (PauseManager* pause = PauseManager::Instance()) {
        m_pauseManager = pause;
        m_focusToken = pause->OnApplicationFocusChange.Subscribe([this](bool focus) { HandleApplicationFocusChange(focus); });
    }
}

CacheService::~CacheService() {
    if (PauseManager* pause = m_pauseManager.get()) pause->OnApplicationFocusChange.Unsubscribe(m_focusToken);
    // The routine uses this object after each wait, so it must not outlive it.
    if (m_routine.IsRunning()) RoutineManager::StopRoutine(m_routine);
}

void CacheService::AddEvent(const AnalyticsEvent& event) {
    listOfEvents.push_back(event);
    // Testing for equality is enough because a full list is cleared at once: with a capacity of 5,
    // the fifth event closes the page and the next one starts an empty list.
    if (static_cast<int>(listOfEvents.size()) == cacheCapacity) SaveEvents(true);
}

void CacheService::SaveEvents(bool createNewPage) {
    if (listOfEvents.empty()) return;
    QPlayerPrefs::SetString(GetIndexedServiceKey(serviceName, savedPagesCount), PageText(listOfEvents));
    // With two closed pages, the list goes to index 2 and the stored count becomes 3. If the page
    // stays open, the member remains 2, so the next save overwrites index 2 with the longer list
    // instead of storing the same events twice.
    QPlayerPrefs::SetInt(CountKey(serviceName), savedPagesCount + 1);
    if (createNewPage) {
        listOfEvents.clear();
        savedPagesCount += 1;
    }
}

void CacheService::HandleApplicationFocusChange(bool hasFocus) {
    if (!hasFocus) SaveEvents(false);
}

void CacheService::SendEvents(float delay) {
    // The flag is not reset when the replay ends, so later calls on this object do nothing.
    if (isSendingCachedEvents) return;
    isSendingCachedEvents = true;
    m_routine = RoutineManager::StartRoutine(SendEventsRoutine(delay));
}

engine::Routine CacheService::SendEventsRoutine(float delay) {
    co_await engine::WaitForSecondsRealtime(delay + 1.f);
    // Closes the open page first, so events still in memory are replayed along with the stored
    // ones.
    SaveEvents(true);
    co_await engine::NextFrame{};
    // The count is read again on each pass, so a page that fills up during the waits is sent too.
    for (int i = 0; i < savedPagesCount; ++i) {
        const std::string key = GetIndexedServiceKey(serviceName, i);
        const std::string page = QPlayerPrefs::GetString(key, "");
        // Gaps are normal: a replay cut short leaves deleted pages below a count that was not yet
        // reset.
        if (page.empty()) continue;
        std::vector<std::string> parts;
        size_t start = 0;
        for (;;) {
            const size_t end = page.find(kSeparator, start);
            parts.push_back(page.substr(start, end == std::string::npos ? std::string::npos : end - start));
            if (end == std::string::npos) break;
            start = end + 1;
        }
        const std::string args[] = {std::to_string(parts.size()), serviceName};
        QLog::Log(LogPrefix(), QLogs::Format("Log {0} cached events to service {1}", args, 2));
        // A page that cannot be read is dropped whole, so none of it is sent twice or half.
        std::vector<StoredPart> stored(parts.size());
        bool readable = true;
        for (size_t p = 0; p < parts.size() && readable; ++p) readable = ParsePart(parts[p], stored[p]);
        if (!readable) {
            QLog::LogError(LogPrefix(), "Cached page " + key + " cannot be read; it is deleted.");
        } else {
            for (StoredPart& part : stored) {
                if (part.monetization)
                    QAnalytics::LogMonetizationEvent(AnalyticsMonetizationEvent::Create(std::move(part.data), part.cents),
                                                     {serviceName});
                else
                    QAnalytics::LogEvent(std::make_shared<AnalyticsEvent>(std::move(part.data)), {serviceName});
            }
        }
        // Deleted before the wait, so a replay stopped during it does not send this page again.
        // Unreadable pages are removed here too.
        QPlayerPrefs::DeleteKey(key);
        co_await engine::WaitForSecondsRealtime(0.1f);
    }
    savedPagesCount = 0;
    QPlayerPrefs::DeleteKey(CountKey(serviceName));
}

}  // namespace QMX
