/*
 * Calls go down to the AdsService and events come back up from the provider that the service
 * holds. Registering a provider stores it in the service, then subscribes forwarding lambdas to it
 * and keeps the tokens, so that a later registration or the destructor can undo them. Interstitial
 * and rewarded ads share one implementation, and a flag fixed at construction picks the service
 * calls. The service must outlive these objects, since they hold it by reference.
 */
#include "ads_analytics/QAdFormats.h"

#include "ads_analytics/AdsService.h"

namespace QMX {

namespace {
const char* const UNKNOWN_PROVIDER = "UNKNOWN";
}

QBanner::~QBanner() { Leave(); }

// Tokens belong to the provider that issued them, so they are handed back to m_joined and not to
// whatever the service holds now. An empty m_joined means there is nothing to undo, which makes a
// repeated call harmless.
void QBanner::Leave() {
    if (!m_joined) return;
    m_joined->OnBannerShown().Unsubscribe(m_shown);
    m_joined->OnBannerFailed().Unsubscribe(m_failed);
    m_joined->OnBannerClicked().Unsubscribe(m_clicked);
    m_joined->OnBannerHidden().Unsubscribe(m_hidden);
    m_joined.reset();
}

AdsService& QBanner::RegisterAdProvider(std::shared_ptr<IBannerAdProvider> provider) {
    // Must run before m_joined and the tokens are overwritten below, or the old provider would
    // keep lambdas that nobody can unsubscribe.
    Leave();
    m_service.SetBannerAdProvider(std::move(provider));
    // Read back from the service because the argument has been moved from. A null result leaves
    // the banner without subscriptions.
    m_joined = m_service.BannerAdProvider();
    if (m_joined) {
        m_shown = m_joined->OnBannerShown().Subscribe([this](const IBannerCallbackData& d) { OnShown.Invoke(d); });
        m_failed = m_joined->OnBannerFailed().Subscribe([this](const IBannerCallbackData& d) { OnFailed.Invoke(d); });
        m_clicked = m_joined->OnBannerClicked().Subscribe([this](const IBannerCallbackData& d) { OnClicked.Invoke(d); });
        m_hidden = m_joined->OnBannerHidden().Subscribe([this](const IBannerCallbackData& d) { OnHidden.Invoke(d); });
    }
    return m_service;
}

bool QBanner::Show(BannerPosition position) { return m_service.ShowBanner(position); }
bool QBanner::Show(const std::string& placementId, BannerPosition position) {
    return m_service.ShowBanner(placementId, position);
}
void QBanner::Hide() { m_service.HideBanner(); }

std::string QBanner::GetAdProviderName() const {
    const auto provider = m_service.BannerAdProvider();
    return provider ? provider->ProviderId() : UNKNOWN_PROVIDER;
}

QFullscreenAd::~QFullscreenAd() { Leave(); }

void QFullscreenAd::Leave() {
    if (!m_joined) return;
    m_joined->OnEnded().Unsubscribe(m_ended);
    m_joined->OnFetched().Unsubscribe(m_fetched);
    m_joined->OnClicked().Unsubscribe(m_clickedToken);
    m_joined.reset();
}

void QFullscreenAd::Join(std::shared_ptr<IFullscreenAdProvider> provider) {
    Leave();
    m_joined = std::move(provider);
    if (!m_joined) return;
    // The lambdas capture this, so they must be gone before the object is; the destructor sees to
    // that through Leave.
    m_ended = m_joined->OnEnded().Subscribe([this](const IAdCallbackData& d) { AdEnded(d); });
    m_fetched = m_joined->OnFetched().Subscribe([this](const IAdCallbackData& d) { AdFetched(d); });
    m_clickedToken = m_joined->OnClicked().Subscribe([this](const IAdCallbackData& d) { AdClicked(d); });
}

// The flag alone chooses the format; the same split repeats in IsReady, Fetch and
// GetAdProviderName.
bool QFullscreenAd::TryShow() { return m_rewarded ? m_service.TryShowRewarded() : m_service.TryShowInterstitial(); }
bool QFullscreenAd::TryShow(const std::string& placementId) {
    return m_rewarded ? m_service.TryShowRewarded(placementId) : m_service.TryShowInterstitial(placementId);
}
bool QFullscreenAd::IsReady() { return m_rewarded ? m_service.IsRewardedReady() : m_service.IsInterstitialReady(); }
bool QFullscreenAd::IsReady(const std::string& placementId) {
    return m_rewarded ? m_service.IsRewardedReady(placementId) : m_service.IsInterstitialReady(placementId);
}
void QFullscreenAd::Fetch() {
    if (m_rewarded) m_service.FetchRewarded();
    else m_service.FetchInterstitial();
}
void QFullscreenAd::Fetch(const std::string& placementId) {
    if (m_rewarded) m_service.FetchRewarded(placementId);
    else m_service.FetchInterstitial(placementId);
}

std::string QFullscreenAd::GetAdProviderName() const {
    // Held as the common base, so that one return serves both formats.
    std::shared_ptr<IFullscreenAdProvider> provider;
    if (m_rewarded) provider = m_service.RewardedAdProvider();
    else provider = m_service.InterstitialAdProvider();
    return provider ? provider->ProviderId() : UNKNOWN_PROVIDER;
}

AdsService& QInterstitial::RegisterAdProvider(std::shared_ptr<IInterstitialAdProvider> provider) {
    m_service.SetInterstitialAdProvider(std::move(provider));
    // Join drops the old provider's subscriptions itself, so no separate Leave is needed here.
    Join(m_service.InterstitialAdProvider());
    return m_service;
}

AdsService& QRewarded::RegisterAdProvider(std::shared_ptr<IRewardedAdProvider> provider) {
    m_service.SetRewardedAdProvider(std::move(provider));
    Join(m_service.RewardedAdProvider());
    return m_service;
}

}  // namespace QMX
