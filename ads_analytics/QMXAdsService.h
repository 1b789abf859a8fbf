#pragma once
// The ads manager service of one mediation: reads the mediation's provider
// configuration, builds one ad manager per placement (placements sharing an ad
// unit share a manager, unless the mediator serves placements only), keeps the
// default placement of each format and the rewarded fetch queue, answers
// readiness and routes shows. Built when the mediation reports itself
// initialised and rebuilt whenever the provider configuration changes. Owned
// by QAdsManager.
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ads_analytics/AdManagerBase.h"
#include "ads_analytics/AdManagerCallback.h"
#include "ads_analytics/AdsManagerConfig.h"
#include "ads_analytics/AdsProviderConfig.h"
#include "ads_analytics/IAdMediation.h"
#include "engine/Event.h"
#include "engine/Object.h"
#include "framework/QLogPrefix.h"

namespace QMX {

class QMXAdsService {
public:
    QMXAdsService(std::shared_ptr<IAdMediation> inMediation, bool inIsAlternativeMediation);
    ~QMXAdsService();
    QMXAdsService(const QMXAdsService&) = delete;
    QMXAdsService& operator=(const QMXAdsService&) = delete;

    // Class-wide: each alternative service built chains its mediation id below the previous prefix.
    static const QLogPrefix& LogPrefix();
    static void ResetLogPrefix();

    // checkAlternative is not looked at.
    bool CanShowAd(const std::string& placementId, bool checkAlternative = false);
    // The callback hears once: at once with Failed when the placement cannot show.
    void ShowAd(const std::string& placementId, AdResultCallback resultCallback);
    // The manager's main placement for an alternative; an unknown id unchanged.
    std::string GetMainPlacementId(const std::string& placementId) const;

    // Builds (again) the managers from the provider configuration.
    void HandleAdsServiceInitialized();
    void ClearAdsData();
    bool IsMediationUsingOnlyAdPlacements();
    void AdsConfigOnOnChanged(AbstractConfig* config);
    void HandleAdFetch(const AdsManagerFetchCallbackData& data) { OnAdFetch.Invoke(data); }

    void SetBannerPosition(BannerPosition position) { mediation->SetBannerPosition(position); }
    // Asks the placement's banner manager to keep its banner up; nothing when it cannot show now.
    void ShowBannerPersistent(const std::optional<std::string>& placementId, BannerPosition position);
    void HideBanner(const std::string& placementId);

    // The rewarded fetch queue: only its head fetches.
    bool CanFetchRewardedAd(const std::string& placementId);
    void RemoveFromRewardedAdQueue(const std::string& placementId);

    const std::optional<std::string>& DefaultBannerPlacement() const { return bannerPlacement; }
    const std::optional<std::string>& DefaultInterstitialPlacement() const { return interstitialPlacement; }
    const std::optional<std::string>& DefaultRewardedPlacement() const { return rewardedPlacement; }
    const AdsManagerConfig* ManagerConfig() const { return adsManagerConfig.get(); }
    IAdMediation& Mediation() { return *mediation; }
    bool IsAlternativeMediation() const { return isAlternativeMediation; }
    // The manager serving a placement (main or alternative), or null.
    AdManagerBase* Manager(const std::string& placementId) const;
    // Placement ids with a manager, in build order.
    std::vector<std::string> Placements() const;
    const std::vector<std::string>& RewardedAdsQueue() const { return rewardedAdsQueue; }

    engine::Event<const AdsManagerFetchCallbackData&> OnAdFetch;

private:
    using ManagerEntry = std::pair<std::string, std::shared_ptr<AdManagerBase>>;

    AdsMediator Mediator();
    void LeaveConfig();

    engine::Ref<AdsManagerConfig> adsManagerConfig;
    // Build order is the order readiness and alternatives are searched in.
    std::vector<ManagerEntry> ads;
    std::optional<std::string> bannerPlacement, interstitialPlacement, rewardedPlacement;
    std::vector<std::string> rewardedAdsQueue;
    std::shared_ptr<IAdMediation> mediation;
    bool isAlternativeMediation = false;

    // The service's own subscription to each distinct manager's fetch notices.
    std::vector<std::pair<AdManagerBase*, engine::EventToken>> m_fetchTokens;
    engine::EventToken m_initializeToken = 0;
    engine::Ref<AdsProviderConfig> m_watchedConfig;
    engine::EventToken m_changedToken = 0;
};

}  // namespace QMX
