#include "ads_analytics/AdManager.h"

#include "foundation/Placeholder.h"
#include "ui/UI_Generic.h"

void AdManager::ShowRewardedAd(Callback, Placement, Callback failed, bool) {
    placeholder::NotBuilt("AdManager::ShowRewardedAd (no ad can be shown)");
    if (UI_Generic* overlay = UI_Generic::Instance()) overlay->OnAdFailed();
    if (failed) failed();
}

void AdManager::ShowInterstitial(bool) { placeholder::NotBuilt("AdManager::ShowInterstitial"); }

void AdManager::SetInterstitialInterval(float) { placeholder::NotBuilt("AdManager::SetInterstitialInterval"); }
