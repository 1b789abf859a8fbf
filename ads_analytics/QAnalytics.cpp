#include "ads_analytics/QAnalytics.h"

#include "framework/QLog.h"
#include "framework/QPlayerPrefs.h"

namespace QMX {

const QLogPrefix QAnalytics::prefix{"QAnalytics"};
engine::Event<bool> QAnalytics::OnCollectSensitiveDataSet;

std::optional<bool> QAnalytics::GetGDPRConsent() {
    if (!QPlayerPrefs::HasKey(CONSENT_KEY)) return std::nullopt;
    return QPlayerPrefs::GetBool(CONSENT_KEY);
}

bool QAnalytics::ConsentFlagExist() { return QPlayerPrefs::HasKey(CONSENT_KEY); }

bool QAnalytics::IsGDPRAccepted() { return GetGDPRConsent().value_or(false); }

void QAnalytics::CollectSensitiveData(bool consent) {
    const std::string value = consent ? "True" : "False";
    const std::optional<bool> stored = GetGDPRConsent();
    if (stored && *stored == consent) {
        QLog::Log(prefix, "CollectSensitiveData(" + value + "), value isn't changed.");
        return;
    }
    QPlayerPrefs::SetBool(CONSENT_KEY, consent);
    OnCollectSensitiveDataSet.Invoke(consent);
    QLog::Log(prefix, "CollectSensitiveData(" + value + "), value changed.");
}

void QAnalytics::SetConsent(bool consent) { CollectSensitiveData(consent); }

}  // namespace QMX
