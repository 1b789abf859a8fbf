/*
 * Keeps one provider per ad format and passes each call on to the one concerned. The setters run
 * through Install, which stores either the given provider or an editor mock and then initializes
 * it. Calls made before a setter, or after a null was set, log a warning and return false or do
 * nothing. ServiceInitialized marks the service as started and notifies the subscribers; it is
 * reached from outside, or from the rewarded setter when a mock is installed.
 */
#include "ads_analytics/AdsService.h"

#include "ads_analytics/AdsProviderConfig.h"
#include "ads_analytics/EditorAdProviders.h"
#include "ads_analytics/QAds.h"
#include "engine/Application.h"
#include "framework/ActionExtensionMethods.h"
#include "framework/QConfigs.h"
#include "framework/QLog.h"

namespace QMX {

const QLogPrefix& AdsService::LogPrefix() {
    static const QLogPrefix prefix{QAds::LogPrefix(), "AdsService"};
    return prefix;
}

AdsProviderConfig* AdsService::GetAdsProviderConfig() {
    std::vector<AdsProviderConfig*> configs = QConfigs::GetConfigsByBaseClass<AdsProviderConfig>();
    return configs.empty() ? nullptr : configs.front();
}

// The editor check comes first, so a player build never searches the configs here. In the editor,
// a missing asset means no mocks.
bool AdsService::UseEditorMocks() {
    if (!engine::Application::isEditor()) return false;
    const AdsProviderConfig* config = GetAdsProviderConfig();
    return config && config->UseEditorMockProvider();
}

void AdsService::Start(IAdProvider& provider, const char* format) {
    // An already running provider can be handed over, or set again, without a second Init.
    if (provider.IsInitialized()) return;
    // A failed Init is only logged. The provider stays in its slot, and later calls still go to
    // it.
    if (!provider.Init())
        QLog::LogError(LogPrefix(), std::string("Failed to initialize ") + format +
                                        " ad provider! Make sure you set application IDs in config file!");
}

bool AdsService::IsProviderValid(const IAdProvider* provider) {
    if (provider) return true;
    QLog::LogWarning(LogPrefix(), "Provider is not initialized yet!");
    return false;
}

// The slot is filled before initialization, so code that runs during Init and asks the service for
// its provider already finds it. When a mock is chosen, the given provider is never initialized
// and this function's reference to it is dropped. A null skips the mock even in the editor,
// empties the slot and returns false.
template <class Mock, class Provider>
bool AdsService::Install(std::shared_ptr<Provider>& slot, std::shared_ptr<Provider> given, const char* format) {
    if (given && UseEditorMocks()) {
        slot = std::make_shared<Mock>();
        slot->Init();
        return true;
    }
    slot = std::move(given);
    if (slot) Start(*slot, format);
    return false;
}

void AdsService::SetBannerAdProvider(std::shared_ptr<IBannerAdProvider> provider) {
    Install<BannerEditorAdsProvider>(m_banner, std::move(provider), "banner");
}

void AdsService::SetInterstitialAdProvider(std::shared_ptr<IInterstitialAdProvider> provider) {
    Install<InterstitialEditorAdProvider>(m_interstitial, std::move(provider), "interstitial");
}

// Only this setter uses Install's result, so installing mocks for the banner or interstitial alone
// does not mark the service as started.
void AdsService::SetRewardedAdProvider(std::shared_ptr<IRewardedAdProvider> provider) {
    // The mocks have no SDK to wait for: the service counts as started.
    if (Install<RewardedEditorAdsProvider>(m_rewarded, std::move(provider), "rewarded")) ServiceInitialized();
}

// Each format is checked on its own, so one missing provider costs a warning line but does not
// keep the consent value from the others.
void AdsService::CollectSensitiveData(bool consent) {
    if (IsProviderValid(m_banner.get())) m_banner->CollectSensitiveData(consent);
    if (IsProviderValid(m_interstitial.get())) m_interstitial->CollectSensitiveData(consent);
    if (IsProviderValid(m_rewarded.get())) m_rewarded->CollectSensitiveData(consent);
}

bool AdsService::ShowBanner(BannerPosition position) {
    // The && stops at a missing provider, so Show is never called through null. False can
    // therefore mean either no provider or a Show that returned false.
    return IsProviderValid(m_banner.get()) && m_banner->Show(position);
}
bool AdsService::ShowBanner(const std::string& placementId, BannerPosition position) {
    return IsProviderValid(m_banner.get()) && m_banner->Show(placementId, position);
}
void AdsService::HideBanner() {
    if (IsProviderValid(m_banner.get())) m_banner->Hide();
}

bool AdsService::TryShowInterstitial() { return IsProviderValid(m_interstitial.get()) && m_interstitial->Show(); }
bool AdsService::TryShowInterstitial(const std::string& placementId) {
    return IsProviderValid(m_interstitial.get()) && m_interstitial->Show(placementId);
}
bool AdsService::IsInterstitialReady() { return IsProviderValid(m_interstitial.get()) && m_interstitial->IsReady(); }
bool AdsService::IsInterstitialReady(const std::string& placementId) {
    return IsProviderValid(m_interstitial.get()) && m_interstitial->IsReady(placementId);
}
void AdsService::FetchInterstitial() {
    if (IsProviderValid(m_interstitial.get())) m_interstitial->Fetch();
}
void AdsService::FetchInterstitial(const std::string& placementId) {
    if (IsProviderValid(m_interstitial.get())) m_interstitial->Fetch(placementId);
}

bool AdsService::TryShowRewarded() { return IsProviderValid(m_rewarded.get()) && m_rewarded->Show(); }
bool AdsService::TryShowRewarded(const std::string& placementId) {
    return IsProviderValid(m_rewarded.get()) && m_rewarded->Show(placementId);
}
bool AdsService::IsRewardedReady() { return IsProviderValid(m_rewarded.get()) && m_rewarded->IsReady(); }
bool AdsService::IsRewardedReady(const std::string& placementId) {
    return IsProviderValid(m_rewarded.get()) && m_rewarded->IsReady(placementId);
}
void AdsService::FetchRewarded() {
    if (IsProviderValid(m_rewarded.get())) m_rewarded->Fetch();
}
void AdsService::FetchRewarded(const std::string& placementId) {
    if (IsProviderValid(m_rewarded.get())) m_rewarded->Fetch(placementId);
}

void AdsService::ServiceInitialized() {
    // Set before the dispatch, so a callback that asks IsServiceInitialized() gets true.
    isServiceInitialized = true;
    ActionExtensionMethods::Dispatch(OnAdsServiceInitialized);
}

void AdsService::RegisterToInitializationEvent(std::function<void()> callback) {
    // An empty std::function is dropped here, because invoking one would throw
    // std::bad_function_call.
    if (callback) OnAdsServiceInitialized.Subscribe(std::move(callback));
}

}  // namespace QMX
