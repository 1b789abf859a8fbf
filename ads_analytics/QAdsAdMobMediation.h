#pragma once
// Installs the mediation providers into the ads facade, one per format over
// one shared base, and relays the base's paid impressions. Static state for
// the process; EngineReset forgets it (and stops the SDK's thread first).
#include <memory>

#include "ads_analytics/AdMobBannerProvider.h"
#include "ads_analytics/AdMobProviders.h"
#include "engine/Event.h"
#include "framework/QLogPrefix.h"

namespace QMX {

class QAdsAdMobMediation {
public:
    static const QLogPrefix& LogPrefix();

    // The start-up hook: Init when the provider asset asks for it.
    static void AutoInit();
    static void Init();
    static bool IsInitialized();
    static void ShowTestSuite();
    static void EnableTestMode();
    static bool SetBannerSize(AdMobBannerAdSize size);

    static AdMobProviderBase* BaseProvider();
    static AdMobBannerProvider* BannerProvider();

    static engine::Event<const PaidEventData&> OnPaidEvent;

private:
    static void InstallProvider();
};

}  // namespace QMX
