#pragma once
// The ads facade: the player's consent to personalised ads, kept in the
// preference store under "QMXAdsConsentSensitiveData".
#include <optional>

#include "engine/Event.h"

namespace QMX {

class QAds {
public:
    // Empty while no consent is stored.
    static std::optional<bool> GetGDPRConsent();
    static bool ConsentFlagExist();
    // True only when a consent is stored and it is true.
    static bool IsGDPRAccepted();
    // Stores the consent (saved at once); raises OnCollectSensitiveDataSet when
    // none was stored before or the stored value differed.
    static void CollectSensitiveData(bool consent);
    static void SetConsent(bool consent);

    static engine::Event<bool> OnCollectSensitiveDataSet;
};

}  // namespace QMX
