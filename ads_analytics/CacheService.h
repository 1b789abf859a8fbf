#pragma once
// The offline cache of one analytics back end: events that could not be sent
// yet, kept in pages in the preference store and replayed to that back end
// once it has started and consent is true, one page every 0.1 s, at most once
// per process.
#include <string>
#include <vector>

#include "ads_analytics/AnalyticsEvent.h"
#include "engine/Event.h"
#include "engine/Object.h"
#include "engine/Routine.h"
#include "framework/QLogPrefix.h"

namespace QMX {

class PauseManager;

class CacheService {
public:
    static constexpr int CACHE_CAPACITY = 25;
    static constexpr int APPSFLYER_CACHE_CAPACITY = 5;
    static constexpr const char* SAVE_KEY = "QMXAnalyticsCache_";
    static constexpr const char* SAVE_COUNT_STRING_FORMAT = "QMXAnalyticsCache_{0}_Count";
    static constexpr char32_t EVENTS_SEPARATOR = U'\u0001';

    explicit CacheService(std::string serviceName);
    ~CacheService();
    CacheService(const CacheService&) = delete;
    CacheService& operator=(const CacheService&) = delete;

    void AddEvent(const AnalyticsEvent& event);
    void SaveEvents(bool createNewPage);
    void HandleApplicationFocusChange(bool hasFocus);
    // Starts the replay after delay + 1 s of real time; once per process.
    void SendEvents(float delay);

    static std::string GetIndexedServiceKey(const std::string& serviceName, int index);
    static std::string CountKey(const std::string& serviceName);
    static const QLogPrefix& LogPrefix();

    const std::string& ServiceName() const { return serviceName; }
    int CacheCapacity() const { return cacheCapacity; }
    int SavedPagesCount() const { return savedPagesCount; }
    size_t CurrentPageSize() const { return listOfEvents.size(); }
    bool IsSendingCachedEvents() const { return isSendingCachedEvents; }

private:
    engine::Routine SendEventsRoutine(float delay);
    // Replays one stored part; false when it cannot be read.
    bool ReplayPart(const std::string& json);

    std::string serviceName;
    std::vector<AnalyticsEvent> listOfEvents;
    int cacheCapacity;
    int savedPagesCount;
    bool isSendingCachedEvents = false;
    engine::Ref<PauseManager> m_pauseManager;
    engine::EventToken m_focusToken = 0;
    engine::RoutineHandle m_routine;
};

}  // namespace QMX
