#pragma once
// The ads manager: the game asks it whether a placement can show now and asks
// it to show one, and hears exactly once how the show ended. It keeps the main
// ads manager service (over the ads facade's mediation adapter) and any
// alternative services, asked in that order, and relays their notices that a
// placement is ready. Static state for the process; EngineReset forgets it.
#include <memory>
#include <string>
#include <vector>

#include "ads_analytics/AdManagerCallback.h"
#include "ads_analytics/AdTypes.h"
#include "engine/Event.h"
#include "framework/QLogPrefix.h"

namespace QMX {

class AdsManagerConfig;
class QMXAdsService;

class QAdsManager {
public:
    static constexpr const char* FACADE_PROVIDER_ID = "QMX";

    static const QLogPrefix& LogPrefix();

    // Builds the main service; a second call does nothing.
    static void Init();
    // The start-up hook: Init when the settings asset asks for it.
    static void AutoInit();
    static bool IsInitialized();
    // The settings asset, or null.
    static AdsManagerConfig* Config();

    static bool CanShowAd(const std::string& placementId);
    // The callback is called exactly once: at once on refusal, else when the show ends.
    static void ShowAd(const std::string& placementId, AdResultCallback resultCallback);
    static void ShowInterstitial(const std::string& placementId, AdResultCallback resultCallback);
    static void ShowInterstitial(AdResultCallback resultCallback);
    static void ShowRewarded(const std::string& placementId, AdResultCallback resultCallback);
    static void ShowRewarded(AdResultCallback resultCallback);

    // Banners. Without the main service: false, Failed from "QMX" at once, or a warning.
    static bool SetNewBannerPosition(BannerPosition position);
    static void ShowBanner(AdResultCallback resultCallback, BannerPosition position);
    static void ShowBanner(const std::string& placementId, AdResultCallback resultCallback, BannerPosition position);
    static void ShowBanner(const std::string& placementId, AdResultCallback resultCallback);
    static bool ShowBannerPersistent(const std::string& placementId, BannerPosition position);
    static void HideBanner(const std::string& placementId);
    static void HideBanner();

    static void RegisterAlternativeMediation(std::shared_ptr<QMXAdsService> service);

    // The main service, or null before Init.
    static QMXAdsService* Service();
    static const std::vector<std::shared_ptr<QMXAdsService>>& MediationsList();

    static engine::Event<const AdsManagerFetchCallbackData&> OnAdFetch;
    static void HandleAdFetch(const AdsManagerFetchCallbackData& data);

    static void ResetForTests();

private:
    static void ShowDefault(bool rewarded, AdResultCallback resultCallback);
};

}  // namespace QMX
