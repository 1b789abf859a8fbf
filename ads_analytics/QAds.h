#pragma once
// The framework's provider-neutral ads facade. One provider per format is
// registered through the three sub-facades (Banner, Interstitial, Rewarded),
// which forward calls to the one AdsService and re-raise its providers'
// events. The facade also keeps the player's consent to personalised ads in
// the preference store under "QMXAdsConsentSensitiveData" and passes it to
// every provider. Everything is created on first access and lives for the
// process; EngineReset forgets it.
#include <cstdint>
#include <optional>

#include "engine/Event.h"
#include "framework/QLogPrefix.h"

namespace QMX {

class AdsService;
class QBanner;
class QInterstitial;
class QRewarded;

class QAds {
public:
    static constexpr const char* CONSENT_KEY = "QMXAdsConsentSensitiveData";

    static const QLogPrefix& LogPrefix();

    // Created on first access, the service first.
    static AdsService& Service();
    static QBanner& Banner();
    static QInterstitial& Interstitial();
    static QRewarded& Rewarded();

    static bool IsAdsServiceInitialized();

    // Empty while no consent is stored.
    static std::optional<bool> GetGDPRConsent();
    static bool ConsentFlagExist();
    // True only when a consent is stored and it is true.
    static bool IsGDPRAccepted();
    // Stores the consent (saved at once) and passes it to every provider;
    // raises OnCollectSensitiveDataSet when none was stored before or the
    // stored value differed.
    static void CollectSensitiveData(bool consent);
    static void SetConsent(bool consent);

    static engine::Event<bool> OnCollectSensitiveDataSet;
    static engine::Event<> OnAdsServiceInitialized;

    // Raised by the service once a provider reports its SDK started: raises
    // OnAdsServiceInitialized, then passes a stored consent again.
    static void AdsServiceInitialized();

    // Changes whenever the facade is forgotten, so that a listener kept across a
    // reset does not leave by a token of the old facade.
    static uint64_t Generation();
    static void ResetForTests();
};

}  // namespace QMX
