/*
 * Turns the provider configuration of one mediation into a list of ad managers and answers shows,
 * readiness questions and rewarded fetch turns from that list. No ad can show until
 * HandleAdsServiceInitialized has run, which happens at construction, on the mediation's
 * initialise event or again on a configuration change. Each run empties the old state first and
 * then rebuilds it, so manager pointers from before a change must not be kept. The shared pointers
 * in ads own the managers, while m_fetchTokens refers to the same objects by raw pointer. The log
 * prefix chain is shared by the whole class.
 */
#include "ads_analytics/QMXAdsService.h"

#include <algorithm>
#include <map>

#include "ads_analytics/AdManagerBanner.h"
#include "ads_analytics/AdManagerInterstitial.h"
#include "ads_analytics/AdManagerRewarded.h"
#include "ads_analytics/QAdsManager.h"
#include "engine/Player.h"
#include "framework/ActionExtensionMethods.h"
#include "framework/QConfigs.h"
#include "framework/QLog.h"

namespace QMX {

namespace {
// The class-wide prefix and the ones alternative services chained below it.
std::vector<std::unique_ptr<QLogPrefix>>& PrefixChain() {
    // Allocated once and never deleted, so a prefix can still be read while other statics are
    // being destroyed at exit. Being a function-local static, it also exists for callers that run
    // during static initialisation.
    static std::vector<std::unique_ptr<QLogPrefix>>& chain = *new std::vector<std::unique_ptr<QLogPrefix>>();
    if (chain.empty()) chain.push_back(std::make_unique<QLogPrefix>(QAdsManager::LogPrefix(), "QMXAdsService"));
    return chain;
}

[[maybe_unused]] const bool g_resetRegistered = [] {
    engine::EngineReset::Register("QMXAdsService", [] { QMXAdsService::ResetLogPrefix(); });
    return true;
}();
}  // namespace

const QLogPrefix& QMXAdsService::LogPrefix() { return *PrefixChain().back(); }

// PrefixChain has put the class prefix in slot 0 before this runs, so resize(1) only cuts entries
// off and cannot append a null one. References from LogPrefix() to a cut entry end here.
void QMXAdsService::ResetLogPrefix() { PrefixChain().resize(1); }

QMXAdsService::QMXAdsService(std::shared_ptr<IAdMediation> inMediation, bool inIsAlternativeMediation)
    : mediation(std::move(inMediation)), isAlternativeMediation(inIsAlternativeMediation) {
    if (isAlternativeMediation) {
        auto& chain = PrefixChain();
        chain.push_back(std::make_unique<QLogPrefix>(*chain.back(), mediation->MediationId()));
    }
    // Read before the build below, because HandleAdsServiceInitialized asks Mediator(), which
    // takes the provider from this config.
    if (QConfigs::HasConfig<AdsManagerConfig>()) adsManagerConfig = QConfigs::GetConfig<AdsManagerConfig>();
    if (mediation->IsInitialized()) HandleAdsServiceInitialized();
    else m_initializeToken = mediation->OnInitialize.Subscribe([this] { HandleAdsServiceInitialized(); });
}

QMXAdsService::~QMXAdsService() {
    mediation->OnInitialize.Unsubscribe(m_initializeToken);
    LeaveConfig();
    // m_fetchTokens holds a shared manager once, where ads may list it under several placements,
    // so Destroy runs once for each. The raw pointers are still good here because ads is released
    // after this body.
    for (auto& [manager, token] : m_fetchTokens) {
        manager->OnAdFetch.Unsubscribe(token);
        manager->Destroy();
    }
}

void QMXAdsService::LeaveConfig() {
    if (AdsProviderConfig* watched = m_watchedConfig.get()) watched->OnChanged.Unsubscribe(m_changedToken);
    m_watchedConfig = nullptr;
    m_changedToken = 0;
}

// The main service goes by the global config and falls back to AdMob when there is none; an
// alternative one names its own mediator.
AdsMediator QMXAdsService::Mediator() {
    if (isAlternativeMediation) return mediation->AdsMediation();
    const AdsManagerConfig* config = adsManagerConfig.get();
    return config ? config->AdsProvider() : AdsMediator::AdMob;
}

bool QMXAdsService::IsMediationUsingOnlyAdPlacements() {
    const AdsMediator mediator = Mediator();
    return mediator == AdsMediator::Chartboost || mediator == AdsMediator::IronSource ||
           mediator == AdsMediator::EngineMakerAds;
}

void QMXAdsService::HandleAdsServiceInitialized() {
    QLog::Log(LogPrefix(), " Ads Service Initialized");
    // Comes before the config check, so a mediation without a config ends up with no managers
    // rather than with those of the previous build.
    ClearAdsData();
    AdsProviderConfig* config = mediation->GetAdsProviderConfig();
    if (!config) {
        QLog::LogError(LogPrefix(), " No ads mediation config");
        return;
    }
    LeaveConfig();
    m_watchedConfig = config;
    m_changedToken = config->OnChanged.Subscribe([this](AbstractConfig* changed) { AdsConfigOnOnChanged(changed); });
    QLog::Log(LogPrefix(), " config " + config->name());

    const AdsMediator mediator = Mediator();
    const bool sharesAdUnits = !IsMediationUsingOnlyAdPlacements();
    std::map<std::string, std::shared_ptr<AdManagerBase>> byAdUnit;
    // A copy: building managers may raise events that change the asset.
    const std::vector<AdPlacementData> placements = config->AdPlacementDataList();
    for (const AdPlacementData& placement : placements) {
        if (Manager(placement.placementId)) {
            QLog::LogError(LogPrefix(), "Placement " + placement.placementId + " is listed more than once; the first entry is kept");
            continue;
        }
        if (sharesAdUnits) {
            // Example: placements A and B with the same AppId. A builds a manager, B is added to
            // it as an alternative, and ads ends with A and B pointing at one object. B skips the
            // switch, so it gets no second fetch subscription and cannot become a default
            // placement.
            if (auto shared = byAdUnit.find(placement.AppId()); shared != byAdUnit.end()) {
                shared->second->AddAlternativePlacement(placement.placementId);
                ads.emplace_back(placement.placementId, shared->second);
                continue;
            }
        }
        std::shared_ptr<AdManagerBase> manager;
        switch (placement.placementType) {
            case PlacementType::Rewarded:
                // The first placement of a format to get here becomes its default; later ones
                // leave it alone.
                if (!rewardedPlacement) rewardedPlacement = placement.placementId;
                if (mediator == AdsMediator::AdMob) manager = AdManagerBase::Create<AdManagerRewardedQueue>(placement, *this);
                else manager = AdManagerBase::Create<AdManagerRewarded>(placement, *this);
                break;
            case PlacementType::Interstitial:
                if (!interstitialPlacement) interstitialPlacement = placement.placementId;
                manager = AdManagerBase::Create<AdManagerInterstitial>(placement, *this);
                break;
            case PlacementType::Banner:
                if (!bannerPlacement) bannerPlacement = placement.placementId;
                manager = AdManagerBase::Create<AdManagerBanner>(placement, *this);
                break;
            default:
                continue;
        }
        m_fetchTokens.emplace_back(manager.get(), manager->OnAdFetch.Subscribe([this](const AdsManagerFetchCallbackData& d) {
            HandleAdFetch(d);
        }));
        ads.emplace_back(placement.placementId, manager);
        if (sharesAdUnits) byAdUnit[placement.AppId()] = manager;
    }
}

void QMXAdsService::ClearAdsData() {
    // Holds each distinct manager once and keeps it alive after ads.clear(), since Drop is called
    // at the end.
    std::vector<std::shared_ptr<AdManagerBase>> dropped;
    for (auto& [placementId, manager] : ads)
        if (std::find(dropped.begin(), dropped.end(), manager) == dropped.end()) dropped.push_back(manager);
    for (auto& [manager, token] : m_fetchTokens) manager->OnAdFetch.Unsubscribe(token);
    m_fetchTokens.clear();
    ads.clear();
    bannerPlacement.reset();
    interstitialPlacement.reset();
    rewardedPlacement.reset();
    rewardedAdsQueue = {};
    // Last, so that a caller told of its dropped show finds the service consistent.
    for (auto& manager : dropped) manager->Drop();
}

void QMXAdsService::AdsConfigOnOnChanged(AbstractConfig*) { HandleAdsServiceInitialized(); }

AdManagerBase* QMXAdsService::Manager(const std::string& placementId) const {
    for (const auto& [id, manager] : ads)
        if (id == placementId) return manager.get();
    return nullptr;
}

std::vector<std::string> QMXAdsService::Placements() const {
    std::vector<std::string> out;
    for (const auto& [id, manager] : ads) out.push_back(id);
    return out;
}

// An id with its own entry comes back as it is, and that includes alternatives, which get entries
// during the build. The loop only serves ids that a manager claims through ContainsPlacement
// without an entry in ads.
std::string QMXAdsService::GetMainPlacementId(const std::string& placementId) const {
    if (Manager(placementId)) return placementId;
    for (const auto& [id, manager] : ads)
        if (manager->ContainsPlacement(placementId)) return id;
    return placementId;
}

bool QMXAdsService::CanShowAd(const std::string& placementId, bool) {
    AdManagerBase* manager = Manager(GetMainPlacementId(placementId));
    return manager && manager->IsReady();
}

void QMXAdsService::ShowAd(const std::string& placementId, AdResultCallback resultCallback) {
    const std::string texts[] = {placementId, CanShowAd(placementId) ? "True" : "False"};
    QLog::Log(LogPrefix(), QLogs::Format("Try show ad {0} {1}", texts, 2));
    if (!placementId.empty() && CanShowAd(placementId)) {
        QLog::Log(LogPrefix(), "Show ad " + placementId);
        // Held here: the show may rebuild the managers before it returns.
        std::shared_ptr<AdManagerBase> manager;
        for (const auto& [id, m] : ads)
            if (id == GetMainPlacementId(placementId)) manager = m;
        manager->ShowAd(std::move(resultCallback), placementId);
        return;
    }
    ActionExtensionMethods::Dispatch(resultCallback, AdManagerCallback(mediation->MediationId(), placementId, AdResult::Failed));
}

void QMXAdsService::ShowBannerPersistent(const std::optional<std::string>& placementId, BannerPosition position) {
    // Applied before the readiness test, so the position is passed on even when nothing can be
    // shown.
    SetBannerPosition(position);
    const bool canShow = placementId && CanShowAd(*placementId);
    const std::string texts[] = {placementId.value_or(""), canShow ? "True" : "False"};
    QLog::Log(LogPrefix(), QLogs::Format("Try show ad {0} {1}", texts, 2));
    if (!canShow) return;
    QLog::Log(LogPrefix(), "Show Banner Persistent " + *placementId);
    std::shared_ptr<AdManagerBase> manager;
    for (const auto& [id, m] : ads)
        if (id == GetMainPlacementId(*placementId)) manager = m;
    if (auto banner = std::dynamic_pointer_cast<AdManagerBanner>(manager)) {
        banner->SetTryShowBannerPersistent(true);
        banner->ShowAd(nullptr, *placementId);
        return;
    }
    QLog::LogError(LogPrefix(), "Try show banner ad " + *placementId + " with is not a banner ad");
}

void QMXAdsService::HideBanner(const std::string& placementId) {
    std::shared_ptr<AdManagerBase> manager;
    for (const auto& [id, m] : ads)
        if (id == GetMainPlacementId(placementId)) manager = m;
    if (!manager) return;
    if (auto banner = std::dynamic_pointer_cast<AdManagerBanner>(manager)) {
        banner->HideBanner();
        return;
    }
    QLog::LogError(LogPrefix(), " Try show banner ad " + placementId + " with is not a banner ad");
}

// Asking also joins the queue. Example: A asks first and gets true; B asks and gets false with the
// queue at A, B; B gets true only once A has been removed.
bool QMXAdsService::CanFetchRewardedAd(const std::string& placementId) {
    if (std::find(rewardedAdsQueue.begin(), rewardedAdsQueue.end(), placementId) == rewardedAdsQueue.end())
        rewardedAdsQueue.push_back(placementId);
    return rewardedAdsQueue.front() == placementId;
}

void QMXAdsService::RemoveFromRewardedAdQueue(const std::string& placementId) {
    std::erase(rewardedAdsQueue, placementId);
    while (!rewardedAdsQueue.empty()) {
        // A copy, because std::erase would otherwise compare against an element of the vector it
        // is shifting.
        const std::string head = rewardedAdsQueue.front();
        AdManagerBase* manager = Manager(head);
        // Example: A leaves the queue A, B, C. B is ready already and is dropped, C is not and
        // starts fetching, and the loop stops with C at the head. Ids without a manager are
        // dropped the same way.
        if (!manager || manager->IsReady()) {
            std::erase(rewardedAdsQueue, head);
            continue;
        }
        if (manager->Status() != AdManagerBase::AdStatus::Fetching) manager->StartFetching();
        break;
    }
}

}  // namespace QMX
