/*
 * Writes each call to the log under a prefix made from the service's own name. Init reports
 * success to the model within the call itself, so there is no waiting phase.
 */
#include "ads_analytics/DummyAnalyticsService.h"

#include "ads_analytics/AnalyticsModel.h"
#include "ads_analytics/QAnalytics.h"
#include "framework/QLog.h"

namespace QMX {

DummyAnalyticsService::DummyAnalyticsService(const std::string& nameSuffix)
    : m_name("dummy_" + nameSuffix), m_prefix(QAnalytics::Prefix(), m_name) {}

void DummyAnalyticsService::Init(AnalyticsModel& model) { model.CompleteServiceInitialization(m_name, true); }

void DummyAnalyticsService::LogEvent(const AnalyticsEvent& event) {
    QLog::Log(m_prefix, "Log event " + event.EventName());
}

// Only the name is written; the amount does not appear in the log.
void DummyAnalyticsService::LogMonetizationEvent(const AnalyticsMonetizationEvent& event) {
    QLog::Log(m_prefix, "Log monetization event " + event.EventName());
}

void DummyAnalyticsService::CollectSensitiveData(bool consent) {
    QLog::Log(m_prefix, std::string("CollectSensitiveData ") + (consent ? "True" : "False"));
}

}  // namespace QMX
