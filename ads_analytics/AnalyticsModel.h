#pragma once
// The registry of analytics back ends and the routing of events to them:
// dropped while consent is refused, sent to a started back end once consent
// is stored, otherwise parked in that back end's offline cache.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ads_analytics/AnalyticsEvent.h"
#include "ads_analytics/CacheService.h"
#include "ads_analytics/IAnalyticsService.h"
#include "engine/Event.h"
#include "framework/QLogPrefix.h"

namespace QMX {

class AnalyticsModel {
public:
    AnalyticsModel();
    ~AnalyticsModel();

    // False (with warnings) when a service of that name is registered already.
    bool TryRegisterService(std::shared_ptr<IAnalyticsService> service);
    void CompleteServiceInitialization(const std::string& name, bool success);

    void LogEvent(const AnalyticsEvent::Ptr& event, const std::vector<std::string>& serviceNames);
    void LogEvent(AnalyticsEventData&& dictionary, const std::vector<std::string>& serviceNames);
    void LogMonetizationEvent(const AnalyticsMonetizationEvent::Ptr& event,
                              const std::vector<std::string>& serviceNames);
    void LogMonetizationEvent(AnalyticsEventData&& dictionary, const std::vector<std::string>& serviceNames);

    void CollectSensitiveData(bool consent);
    void SendCachedEvents(IAnalyticsService& service);

    IAnalyticsService* Service(const std::string& name) const;
    CacheService* Cache(const std::string& name) const;
    int CacheSend() const { return cacheSend; }

    engine::Event<bool> OnCollectSensitiveDataCallback;
    engine::Event<std::string, bool> OnServiceInitializationComplete;

private:
    template <class E, class Send>
    void Route(const E& event, const std::vector<std::string>& serviceNames, Send send);

    QLogPrefix prefix{"AnalyticsModel"};
    std::vector<std::pair<std::string, std::shared_ptr<IAnalyticsService>>> services;
    std::map<std::string, std::unique_ptr<CacheService>> cache;
    int cacheSend = 0;
};

}  // namespace QMX
