#pragma once
// Settings of the ads manager: the fetch waits its ad managers apply and the
// mediation behind the main service (QMXConfigs/AdsManagerConfig).
#include "framework/FeatureConfigBase.h"

namespace QMX {

enum class AdsMediator { AdMob = 0, AppLovinMax = 1, Chartboost = 2, IronSource = 3, Mopub = 4, EngineMakerAds = 5, QuillmarAds = 6, Other = 7 };

class AdsManagerConfig : public FeatureConfigBase {
    ENGINE_TYPE(AdsManagerConfig, FeatureConfigBase)

public:
    static void Reflect(engine::TypeBuilder<AdsManagerConfig>& b);

    // Fetches since the last success that still get the short wait.
    int FetchShortTimes() const { return fetchShortTimes; }
    // Seconds; 0 means one frame.
    int DelayBetweenFetchShort() const { return delayBetweenFetchShort; }
    int DelayBetweenFetchLong() const { return delayBetweenFetchLong; }
    AdsMediator AdsProvider() const { return adsProvider; }

    void RegisterManualInitializers() override;

    static constexpr int DEFAULT_FETCH_SHORT_TIMES = 3;
    static constexpr int DEFAULT_DELAY_SHORT = 0;
    static constexpr int DEFAULT_DELAY_LONG = 30;

    int fetchShortTimes = DEFAULT_FETCH_SHORT_TIMES;
    int delayBetweenFetchShort = DEFAULT_DELAY_SHORT;
    int delayBetweenFetchLong = DEFAULT_DELAY_LONG;
    AdsMediator adsProvider = AdsMediator::AdMob;
};

}  // namespace QMX
