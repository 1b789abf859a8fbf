/*
 * One lazily filled Facade holds the service and the three format objects, and the static methods
 * reach everything through it. Consent goes to the preference store first, then to the service,
 * and then to listeners if it changed. When the service reports that it is initialized, the stored
 * consent is sent through the same path again. A reset empties the Facade in place, and the next
 * access builds it anew.
 */
#include "ads_analytics/QAds.h"

#include <memory>

#include "ads_analytics/AdsService.h"
#include "ads_analytics/QAdFormats.h"
#include "engine/Player.h"
#include "framework/ActionExtensionMethods.h"
#include "framework/QPlayerPrefs.h"

namespace QMX {

engine::Event<bool> QAds::OnCollectSensitiveDataSet;
engine::Event<> QAds::OnAdsServiceInitialized;

namespace {
struct Facade {
    // Declared first so that the sub-facades, which hold it, go before it.
    std::unique_ptr<AdsService> service;
    std::unique_ptr<QBanner> banner;
    std::unique_ptr<QInterstitial> interstitial;
    std::unique_ptr<QRewarded> rewarded;
    uint64_t generation = 1;
};
Facade& F() {
    // Allocated and never deleted, so no destructor runs at process exit while other statics are
    // going away.
    static Facade& f = *new Facade();
    return f;
}

[[maybe_unused]] const bool g_resetRegistered = [] {
    engine::EngineReset::Register("QAds", [] { QAds::ResetForTests(); });
    return true;
}();
}  // namespace

const QLogPrefix& QAds::LogPrefix() {
    static const QLogPrefix prefix{"QAds"};
    return prefix;
}

AdsService& QAds::Service() {
    Facade& f = F();
    if (!f.service) {
        f.service = std::make_unique<AdsService>();
        // Subscribed in the creating branch, so each service gets this handler once.
        f.service->RegisterToInitializationEvent([] { QAds::AdsServiceInitialized(); });
    }
    return *f.service;
}

QBanner& QAds::Banner() {
    // Service() comes first because the banner keeps a reference to the service from its
    // construction on.
    AdsService& service = Service();
    Facade& f = F();
    if (!f.banner) f.banner = std::make_unique<QBanner>(service);
    return *f.banner;
}

QInterstitial& QAds::Interstitial() {
    AdsService& service = Service();
    Facade& f = F();
    if (!f.interstitial) f.interstitial = std::make_unique<QInterstitial>(service);
    return *f.interstitial;
}

QRewarded& QAds::Rewarded() {
    AdsService& service = Service();
    Facade& f = F();
    if (!f.rewarded) f.rewarded = std::make_unique<QRewarded>(service);
    return *f.rewarded;
}

bool QAds::IsAdsServiceInitialized() { return Service().IsServiceInitialized(); }

std::optional<bool> QAds::GetGDPRConsent() {
    if (!QPlayerPrefs::HasKey(CONSENT_KEY)) return std::nullopt;
    return QPlayerPrefs::GetBool(CONSENT_KEY);
}

bool QAds::ConsentFlagExist() { return QPlayerPrefs::HasKey(CONSENT_KEY); }

bool QAds::IsGDPRAccepted() { return GetGDPRConsent().value_or(false); }

void QAds::CollectSensitiveData(bool consent) {
    // Read before the write below; afterwards the old value is gone and no change could be seen.
    const std::optional<bool> before = GetGDPRConsent();
    QPlayerPrefs::SetBool(CONSENT_KEY, consent);
    Service().CollectSensitiveData(consent);
    // With nothing stored, false still counts as a change and is announced. With true stored,
    // another true reaches the service but raises no event.
    if (!before || *before != consent) ActionExtensionMethods::Dispatch(OnCollectSensitiveDataSet, consent);
}

void QAds::SetConsent(bool consent) { CollectSensitiveData(consent); }

void QAds::AdsServiceInitialized() {
    ActionExtensionMethods::Dispatch(OnAdsServiceInitialized);
    // The value comes from the store itself, so CollectSensitiveData finds it unchanged and only
    // passes it on.
    if (const std::optional<bool> stored = GetGDPRConsent()) CollectSensitiveData(*stored);
}

uint64_t QAds::Generation() { return F().generation; }

void QAds::ResetForTests() {
    Facade& f = F();
    // The Facade object survives a reset, so member destruction order does not help here. The
    // format objects are released by hand before the service they refer to.
    f.rewarded.reset();
    f.interstitial.reset();
    f.banner.reset();
    f.service.reset();
    // Counts from 1, so the first reset makes it 2 and a remembered 1 no longer matches.
    ++f.generation;
    OnCollectSensitiveDataSet.Clear();
    OnAdsServiceInitialized.Clear();
}

}  // namespace QMX
