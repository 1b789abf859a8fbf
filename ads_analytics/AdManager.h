#pragma once
// The game's ad placements. Until the ads layer lands no ad can be shown: a
// rewarded request fails at once with the overlay's ad-failed notice, and an
// interstitial shows nothing.
#include <functional>

class AdManager {
public:
    enum class Placement { respawn = 0, free_chest = 1, salesman = 2, fairy = 3, energy = 4, refresh_skills = 5, level_end = 6 };
    enum class AdFormat { reward_video = 0, interstitial = 1, banner = 2 };
    using Callback = std::function<void()>;

    static void ShowRewardedAd(Callback success, Placement placement, Callback failed, bool affectTimeScale);
    static void ShowInterstitial(bool ignoreTimer);
    // The least time between interstitials, from the title data.
    static void SetInterstitialInterval(float seconds);
};
