/*
 * Init builds one base provider and hands it to a banner, an interstitial and a rewarded provider,
 * then registers each with the matching part of the ads facade. The base also receives the service
 * those registrations return, and its paid events are passed on through the static event here.
 * Init can be reached from the start-up registration, from AutoInit or directly, and a flag lets
 * only the first call install anything. The remaining methods act on the kept base or banner
 * provider and refuse while it does not exist.
 */
#include "ads_analytics/QAdsAdMobMediation.h"

#include "ads_analytics/QAdFormats.h"
#include "ads_analytics/QAds.h"
#include "engine/Player.h"
#include "framework/FeatureAutoInit.h"
#include "framework/QLog.h"

namespace QMX {

engine::Event<const PaidEventData&> QAdsAdMobMediation::OnPaidEvent;

namespace {
// Only the base and the banner provider are kept, because later calls need them; the interstitial
// and rewarded providers are just handed to the facade.
struct State {
    bool isInitialized = false;
    std::shared_ptr<AdMobProviderBase> baseProvider;
    std::shared_ptr<AdMobBannerProvider> bannerProvider;
};
State& S() {
    static State state;
    return state;
}

// The SDK's thread stops before the providers it calls into are dropped.
const bool kReset = (engine::EngineReset::Register("QAdsAdMobMediation",
                                                   [] {
                                                       platform::ads::MobileAds::ResetForTests();
                                                       // A fresh State clears the flag along with the
                                                       // pointers, so Init can install again after a reset.
                                                       S() = State{};
                                                       QAdsAdMobMediation::OnPaidEvent.Clear();
                                                   }),
                     true);
// Before the ads manager, which builds its service once the facade reports the SDK started.
const bool kAutoInit = FeatureAutoInit::Register<AdMobProviderConfig>(9, "QAds AdMob", [] { QAdsAdMobMediation::Init(); });
}  // namespace

const QLogPrefix& QAdsAdMobMediation::LogPrefix() {
    static const QLogPrefix prefix{QAds::LogPrefix(), "QAdsAdMobMediation"};
    return prefix;
}

void QAdsAdMobMediation::AutoInit() {
    (void)kReset;
    (void)kAutoInit;
    // Without the asset nothing is installed and nothing is logged. The pointer is still tested
    // below before its switch is read.
    if (!QConfigs::HasConfig<AdMobProviderConfig>()) return;
    const AdMobProviderConfig* config = QConfigs::GetConfig<AdMobProviderConfig>();
    if (config && config->AutoInit()) Init();
}

void QAdsAdMobMediation::Init() {
    // A second installation would replace the registered providers and create another base, so a
    // repeated call ends with a warning.
    if (S().isInitialized) {
        QLog::LogWarning(LogPrefix(), "Service already initialized");
        return;
    }
    InstallProvider();
    S().isInitialized = true;
    QLog::Log(LogPrefix(), "Service initialized");
}

void QAdsAdMobMediation::InstallProvider() {
    State& s = S();
    s.baseProvider = std::make_shared<AdMobProviderBase>();
    s.bannerProvider = std::make_shared<AdMobBannerProvider>(s.baseProvider, AdMobBannerAdSize::SmartBanner);
    // Registration returns the service it registered with, which saves fetching it separately for
    // the base below.
    AdsService& service = QAds::Banner().RegisterAdProvider(s.bannerProvider);
    QAds::Interstitial().RegisterAdProvider(std::make_shared<AdMobInterstitialProvider>(s.baseProvider));
    QAds::Rewarded().RegisterAdProvider(std::make_shared<AdMobRewardedProvider>(s.baseProvider));
    // A plain pointer gives the base no ownership; the service belongs to the QAds facade.
    s.baseProvider->SetAdsService(&service);
    // Inside the lambda OnPaidEvent is this class's static event, not the base's. The lambda
    // captures nothing, so it depends on no object's lifetime.
    s.baseProvider->OnPaidEvent.Subscribe([](const PaidEventData& paid) { OnPaidEvent.Invoke(paid); });
}

bool QAdsAdMobMediation::IsInitialized() { return S().isInitialized; }
// Null before Init. Like the banner getter below, it gives out a plain pointer that does not keep
// the provider alive across a reset.
AdMobProviderBase* QAdsAdMobMediation::BaseProvider() { return S().baseProvider.get(); }
AdMobBannerProvider* QAdsAdMobMediation::BannerProvider() { return S().bannerProvider.get(); }

void QAdsAdMobMediation::ShowTestSuite() {
    if (!S().isInitialized || !S().baseProvider) {
        QLog::LogError(LogPrefix(), "AdMob is not initialized yet, can't show test suite");
        return;
    }
    platform::ads::MobileAds::ShowMediationTestSuite();
}

void QAdsAdMobMediation::EnableTestMode() {
    if (!S().isInitialized || !S().baseProvider) {
        QLog::LogError(LogPrefix(), "AdMob is not initialized yet, can't enable test mode");
        return;
    }
    S().baseProvider->EnableTestMode();
}

bool QAdsAdMobMediation::SetBannerSize(AdMobBannerAdSize size) {
    // Tests the banner provider itself, the one object it needs; false tells the caller that the
    // size was not applied.
    if (!S().bannerProvider) {
        QLog::LogWarning(LogPrefix(), "Can't SetBannerSize(), banner ads provider is not initialized");
        return false;
    }
    S().bannerProvider->SetBannerSize(size);
    return true;
}

}  // namespace QMX
