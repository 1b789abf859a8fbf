#pragma once
// The analytics facade. Consent: a bool under "QMXAnalyticsConsentSensitiveData"
// in the preference store; analytics waits for it (no consent stored) and stops
// when it is false.
#include <optional>
#include <string>

#include "engine/Event.h"
#include "framework/QLogPrefix.h"

namespace QMX {

class QAnalytics {
public:
    static constexpr const char* CONSENT_KEY = "QMXAnalyticsConsentSensitiveData";
    static const QLogPrefix prefix;

    // Empty while no consent is stored.
    static std::optional<bool> GetGDPRConsent();
    static bool ConsentFlagExist();
    // True only when a consent is stored and it is true.
    static bool IsGDPRAccepted();
    // Stores a changed consent (saved at once) and raises OnCollectSensitiveDataSet;
    // the same value again only writes a line.
    static void CollectSensitiveData(bool consent);
    static void SetConsent(bool consent);

    static engine::Event<bool> OnCollectSensitiveDataSet;
};

}  // namespace QMX
