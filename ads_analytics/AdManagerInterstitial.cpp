/*
 * Binds the fetch, show and end cycle of AdManagerBase to the mediation's interstitial events and
 * calls, adding no steps of its own.
 */
#include "ads_analytics/AdManagerInterstitial.h"

#include "ads_analytics/QAdsManager.h"

namespace QMX {

namespace {
const QLogPrefix& Prefix() {
    static const QLogPrefix prefix{QAdsManager::LogPrefix(), "AdManagerInterstitial"};
    return prefix;
}
}  // namespace

// The final true makes NativeIsReady log each check, which the banner leaves off.
AdManagerInterstitial::AdManagerInterstitial(const AdPlacementData& data, QMXAdsService& service)
    : AdManagerBase(data, service,
                    FormatCalls{&IAdMediation::OnInterstitialFetched, &IAdMediation::OnInterstitialEnded,
                                &IAdMediation::FetchInterstitial, &IAdMediation::ShowInterstitial,
                                &IAdMediation::IsInterstitialReady, true},
                    Prefix()) {}

}  // namespace QMX
