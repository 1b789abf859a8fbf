#pragma once
// The analytics facade: one model per process, the consent of the player in
// the preference store, and the routing of events to the registered back ends.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ads_analytics/AnalyticsEvent.h"
#include "ads_analytics/AnalyticsModel.h"
#include "ads_analytics/IAnalyticsService.h"
#include "engine/Event.h"
#include "framework/QLogPrefix.h"

namespace QMX {

class QAnalytics {
public:
    static constexpr const char* CONSENT_KEY = "QMXAnalyticsConsentSensitiveData";

    static const QLogPrefix& Prefix();
    // Created on first access, kept for the process.
    static QMX::AnalyticsModel& AnalyticsModel();

    // True unless the registration threw (a refused duplicate is true too).
    static bool TryRegisterService(std::shared_ptr<IAnalyticsService> service);
    // The callback runs once: when the service reports its start finished, or at once when refused.
    static void TryRegisterService(std::shared_ptr<IAnalyticsService> service, std::function<void()> callback);

    // No service names: every registered service.
    static void LogEvent(const AnalyticsEvent::Ptr& event, const std::vector<std::string>& serviceNames = {});
    static void LogEvent(AnalyticsEventData dictionary, const std::vector<std::string>& serviceNames = {});
    static void LogMonetizationEvent(const AnalyticsMonetizationEvent::Ptr& event,
                                     const std::vector<std::string>& serviceNames = {});
    static void LogMonetizationEvent(AnalyticsEventData dictionary, const std::vector<std::string>& serviceNames = {});

    static std::optional<bool> GetGDPRConsent();
    static bool ConsentFlagExist();
    static bool IsGDPRAccepted();
    // Stores the consent and passes it to every started service.
    static void CollectSensitiveData(bool consent);
    static void SetConsent(bool consent);

    // Raised after consent was passed to the services.
    static inline engine::Event<bool> OnCollectSensitiveDataSet;
    // (service name, success) when a service reports its start finished.
    static inline engine::Event<std::string, bool> OnServiceInitializationComplete;
};

}  // namespace QMX
