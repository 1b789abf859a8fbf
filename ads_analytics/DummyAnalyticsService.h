/*
 * Fills the role of an analytics service while keeping no state beyond its name and log prefix.
 */
#pragma once
// A back end that only writes what it is handed; always started.
#include <string>

#include "ads_analytics/IAnalyticsService.h"
#include "framework/QLogPrefix.h"

namespace QMX {

class DummyAnalyticsService : public IAnalyticsService {
public:
    explicit DummyAnalyticsService(const std::string& nameSuffix);
    std::string Name() const override { return m_name; }
    bool IsInitialized() const override { return true; }
    void Init(AnalyticsModel& model) override;
    void LogEvent(const AnalyticsEvent& event) override;
    void LogMonetizationEvent(const AnalyticsMonetizationEvent& event) override;
    void CollectSensitiveData(bool consent) override;
    std::string UserId() const { return {}; }

private:
    // Must stay declared before m_prefix: members are initialized in declaration order, and the
    // prefix is built from this name.
    std::string m_name;
    QLogPrefix m_prefix;
};

}  // namespace QMX
