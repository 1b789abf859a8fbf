/*
 * Builds an event from the name alone and logs it to the AppsFlyer service and no other.
 */
#include "ads_analytics/AppsFlyerManager.h"

#include "ads_analytics/AnalyticsEvent.h"
#include "ads_analytics/QAnalytics.h"

namespace Analytics::AppsFlyer {

void Manager::ReportEvent(const std::string& eventName) {
    QMX::QAnalytics::LogEvent(QMX::AnalyticsEvent::Create(eventName), {QMX::AnalyticsServiceName::APPS_FLYER});
}

}  // namespace Analytics::AppsFlyer
