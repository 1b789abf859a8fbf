#pragma once
// An analytics back end, registered with the model under its name.
#include <string>

#include "ads_analytics/AnalyticsEvent.h"

namespace QMX {

class AnalyticsModel;

struct AnalyticsServiceName {
    static constexpr const char* DUMMY = "dummy";
    static constexpr const char* FIREBASE = "firebase";
    static constexpr const char* QAN = "qan";
    static constexpr const char* APPS_FLYER = "apps_flyer";
    static constexpr const char* ENGINE_ANALYTICS = "engine_analytics";
    static constexpr const char* GAME_ANALYTICS = "game_analytics";
};

class IAnalyticsService {
public:
    virtual ~IAnalyticsService() = default;
    virtual std::string Name() const = 0;
    virtual bool IsInitialized() const = 0;
    // Reports its finished start (at once or later) with CompleteServiceInitialization.
    virtual void Init(AnalyticsModel& model) = 0;
    virtual void LogEvent(const AnalyticsEvent& event) = 0;
    virtual void LogMonetizationEvent(const AnalyticsMonetizationEvent& event) = 0;
    virtual void CollectSensitiveData(bool consent) = 0;
};

}  // namespace QMX
