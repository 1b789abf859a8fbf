/*
 * A show request walks the list of services in order, and the first one that can show the
 * placement takes the request together with its callback. If there is no main service, no
 * placement id or no willing service, the manager itself answers Failed. The main service is
 * created by Init, while alternatives may be registered before or after it. Banner position is
 * sent to every listed service, so whichever one shows the banner has it. Notices of fetched ads
 * travel the other way, from the services to the static event.
 */
#include "ads_analytics/QAdsManager.h"

#include <algorithm>

#include "ads_analytics/AdsManagerConfig.h"
#include "ads_analytics/BaseAdMediation.h"
#include "ads_analytics/QMXAdsService.h"
#include "engine/Object.h"
#include "engine/Player.h"
#include "framework/ActionExtensionMethods.h"
#include "framework/FeatureAutoInit.h"
#include "framework/QConfigs.h"
#include "framework/QLog.h"

namespace QMX {

engine::Event<const AdsManagerFetchCallbackData&> QAdsManager::OnAdFetch;

namespace {
// The main service is held twice, in adsService and in mediationsList. An empty adsService is what
// the code treats as not initialized, even if alternatives are already listed.
struct State {
    engine::Ref<AdsManagerConfig> config;
    std::shared_ptr<QMXAdsService> adsService;
    std::vector<std::shared_ptr<QMXAdsService>> alternativeMediations;
    // The order here is the order of asking: the main service first, then alternatives as they
    // were registered.
    std::vector<std::shared_ptr<QMXAdsService>> mediationsList;
    // Remembered for services that are registered after the position was set.
    BannerPosition lastBannerPosition = BannerPosition::BottomCenter;
};
State& S() {
    static State& s = *new State();
    return s;
}

// Reports a refusal made by the manager itself, under the manager's own provider id because no
// service took part.
void Answer(const AdResultCallback& callback, const std::string& placementId) {
    ActionExtensionMethods::Dispatch(callback, AdManagerCallback(QAdsManager::FACADE_PROVIDER_ID, placementId, AdResult::Failed));
}

[[maybe_unused]] const bool g_hooks = [] {
    engine::EngineReset::Register("QAdsManager", [] { QAdsManager::ResetForTests(); });
    FeatureAutoInit::Register<AdsManagerConfig>(10, "Ads Manager", [] { QAdsManager::Init(); });
    return true;
}();
}  // namespace

const QLogPrefix& QAdsManager::LogPrefix() {
    static const QLogPrefix prefix{"QAdsManager"};
    return prefix;
}

AdsManagerConfig* QAdsManager::Config() {
    State& s = S();
    // A found asset is kept; while there is none, each call looks again, so an asset that appears
    // later is still picked up.
    if (!s.config && QConfigs::HasConfig<AdsManagerConfig>()) s.config = QConfigs::GetConfig<AdsManagerConfig>();
    return s.config.get();
}

void QAdsManager::AutoInit() {
    const AdsManagerConfig* config = Config();
    if (config && config->AutoInit()) Init();
}

void QAdsManager::Init() {
    State& s = S();
    if (s.adsService) return;
    // Failing here leaves adsService empty, so a later Init can try again.
    if (!Config()) {
        QLog::LogError(LogPrefix(), "AdsManagerConfig does not exist");
        return;
    }
    auto service = std::make_shared<QMXAdsService>(std::make_shared<BaseAdMediation>(), false);
    s.adsService = service;
    // Inserted at the front because alternatives may be there already: with A and B registered
    // before Init, the list becomes main, A, B.
    s.mediationsList.insert(s.mediationsList.begin(), service);
    service->OnAdFetch.Subscribe([](const AdsManagerFetchCallbackData& d) { HandleAdFetch(d); });
    QLog::Log(LogPrefix(), "Service initialized");
}

bool QAdsManager::IsInitialized() { return static_cast<bool>(S().adsService); }

QMXAdsService* QAdsManager::Service() { return S().adsService.get(); }

const std::vector<std::shared_ptr<QMXAdsService>>& QAdsManager::MediationsList() { return S().mediationsList; }

bool QAdsManager::CanShowAd(const std::string& placementId) {
    if (!IsInitialized() || placementId.empty()) return false;
    // A copy, so the loop's iterators stay valid even if a call into a service changes the list.
    const auto services = S().mediationsList;
    return std::any_of(services.begin(), services.end(), [&](const auto& s) { return s->CanShowAd(placementId, false); });
}

void QAdsManager::ShowAd(const std::string& placementId, AdResultCallback resultCallback) {
    if (IsInitialized() && !placementId.empty()) {
        const auto services = S().mediationsList;
        for (const auto& service : services)
            if (service->CanShowAd(placementId, false)) {
                // The callback is moved out only here, directly before the return. The Answer
                // below therefore always gets it intact.
                service->ShowAd(placementId, std::move(resultCallback));
                return;
            }
    }
    // Reached when the manager is not initialized, the id is empty or no service can show the
    // placement.
    Answer(resultCallback, placementId);
}

// No format is passed on: this and the rewarded variant behave alike, and the placement id alone
// decides what is shown.
void QAdsManager::ShowInterstitial(const std::string& placementId, AdResultCallback resultCallback) {
    ShowAd(placementId, std::move(resultCallback));
}
void QAdsManager::ShowRewarded(const std::string& placementId, AdResultCallback resultCallback) {
    ShowAd(placementId, std::move(resultCallback));
}
void QAdsManager::ShowInterstitial(AdResultCallback resultCallback) { ShowDefault(false, std::move(resultCallback)); }
void QAdsManager::ShowRewarded(AdResultCallback resultCallback) { ShowDefault(true, std::move(resultCallback)); }

void QAdsManager::ShowDefault(bool rewarded, AdResultCallback resultCallback) {
    const QMXAdsService* service = Service();
    if (!service) {
        Answer(resultCallback, "");
        return;
    }
    const auto& placement = rewarded ? service->DefaultRewardedPlacement() : service->DefaultInterstitialPlacement();
    // A missing default becomes an empty id, which ShowAd refuses, so the callback still hears
    // Failed.
    ShowAd(placement.value_or(""), std::move(resultCallback));
}

bool QAdsManager::SetNewBannerPosition(BannerPosition position) {
    // Without a main service the position is not even remembered, so alternatives registered
    // before Init get the default one.
    if (!Service()) return false;
    S().lastBannerPosition = position;
    const auto services = S().mediationsList;
    for (const auto& service : services) service->SetBannerPosition(position);
    return true;
}

void QAdsManager::ShowBanner(AdResultCallback resultCallback, BannerPosition position) {
    QMXAdsService* service = Service();
    if (!service) {
        Answer(resultCallback, "");
        return;
    }
    // Set before the show, so that the service already has the position when it is asked to put
    // the banner up.
    SetNewBannerPosition(position);
    ShowAd(service->DefaultBannerPlacement().value_or(""), std::move(resultCallback));
}

void QAdsManager::ShowBanner(const std::string& placementId, AdResultCallback resultCallback, BannerPosition position) {
    // The result can be ignored: if it is false there is no main service, and ShowAd then answers
    // Failed on its own.
    SetNewBannerPosition(position);
    ShowAd(placementId, std::move(resultCallback));
}

// Leaves the position alone, so the services keep the one they were last given.
void QAdsManager::ShowBanner(const std::string& placementId, AdResultCallback resultCallback) {
    ShowAd(placementId, std::move(resultCallback));
}

bool QAdsManager::ShowBannerPersistent(const std::string& placementId, BannerPosition position) {
    QMXAdsService* service = Service();
    if (!service) return false;
    // Goes to the main service only; alternatives are not asked.
    service->ShowBannerPersistent(placementId, position);
    return true;
}

void QAdsManager::HideBanner(const std::string& placementId) {
    if (!Service()) {
        QLog::LogWarning(LogPrefix(), "AdsManagerIsNotInitialized");
        return;
    }
    // A banner that is up is not ready to show.
    const auto services = S().mediationsList;
    // Services that could show the placement right now are passed over, as their banner is not up.
    for (const auto& service : services)
        if (!service->CanShowAd(placementId)) service->HideBanner(placementId);
}

void QAdsManager::HideBanner() {
    QMXAdsService* service = Service();
    if (!service) {
        QLog::LogWarning(LogPrefix(), "AdsManagerIsNotInitialized");
        return;
    }
    HideBanner(service->DefaultBannerPlacement().value_or(""));
}

void QAdsManager::RegisterAlternativeMediation(std::shared_ptr<QMXAdsService> service) {
    if (!service) return;
    State& s = S();
    // Compared by pointer, so two separate services of the same kind are both accepted. Adding one
    // object twice would subscribe twice and relay each of its notices twice.
    if (std::find(s.alternativeMediations.begin(), s.alternativeMediations.end(), service) != s.alternativeMediations.end()) {
        QLog::LogWarning(LogPrefix(), "Don't add same mediation multiple times! mediation");
        return;
    }
    s.alternativeMediations.push_back(service);
    s.mediationsList.push_back(service);
    // Brings a late service into step: if the banner was moved to another position earlier, the
    // newcomer starts with that one and not its own.
    service->SetBannerPosition(s.lastBannerPosition);
    service->OnAdFetch.Subscribe([](const AdsManagerFetchCallbackData& d) { HandleAdFetch(d); });
}

void QAdsManager::HandleAdFetch(const AdsManagerFetchCallbackData& data) {
    // Alternatives can report before Init has run; those notices are dropped here, not queued.
    if (IsInitialized()) ActionExtensionMethods::Dispatch(OnAdFetch, data);
}

void QAdsManager::ResetForTests() {
    State& s = S();
    // Services go before the facade they listen to is forgotten or not; they leave it safely either way.
    s.mediationsList.clear();
    s.alternativeMediations.clear();
    // The list held the other reference to the main service, so both must be released for it to go
    // away.
    s.adsService.reset();
    s.config = nullptr;
    s.lastBannerPosition = BannerPosition::BottomCenter;
    OnAdFetch.Clear();
}

}  // namespace QMX
