#include "ads_analytics/QAds.h"

#include "framework/QPlayerPrefs.h"

namespace QMX {

engine::Event<bool> QAds::OnCollectSensitiveDataSet;

std::optional<bool> QAds::GetGDPRConsent() {
    if (!QPlayerPrefs::HasKey("QMXAdsConsentSensitiveData")) return std::nullopt;
    return QPlayerPrefs::GetBool("QMXAdsConsentSensitiveData");
}

bool QAds::ConsentFlagExist() { return QPlayerPrefs::HasKey("QMXAdsConsentSensitiveData"); }

bool QAds::IsGDPRAccepted() { return GetGDPRConsent().value_or(false); }

void QAds::CollectSensitiveData(bool consent) {
    const std::optional<bool> before = GetGDPRConsent();
    QPlayerPrefs::SetBool("QMXAdsConsentSensitiveData", consent);
    if (!before || *before != consent) OnCollectSensitiveDataSet.Invoke(consent);
}

void QAds::SetConsent(bool consent) { CollectSensitiveData(consent); }

}  // namespace QMX
