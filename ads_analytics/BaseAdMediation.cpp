/*
 * Connects the ads facade to the events of IAdMediation in both directions. Requests go straight
 * to the banner, interstitial or rewarded sub-facade, and results come back through the
 * subscriptions made in the constructor, which end in HandleBanner or Relay. Where a sub-facade
 * refuses a show by returning false, the show method raises the failure itself, so listeners learn
 * of it on the same event as a real result. The destructor drops the subscriptions, guarded by the
 * facade generation.
 */
#include "ads_analytics/BaseAdMediation.h"

#include <algorithm>
#include <cctype>

#include "ads_analytics/QAdFormats.h"
#include "ads_analytics/QAds.h"
#include "framework/ActionExtensionMethods.h"
#include "framework/QConfigs.h"
#include "framework/QLog.h"

namespace QMX {

namespace {
// The lambda takes unsigned char because std::tolower is undefined for negative values, which a
// plain char can hold for non-ASCII bytes.
std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}
}  // namespace

const QLogPrefix& BaseAdMediation::LogPrefix() {
    static const QLogPrefix prefix{QAds::LogPrefix(), "BaseAdMediation"};
    return prefix;
}

// The subscribed lambdas capture this, so each token has to be kept for the destructor; a new
// subscription needs a matching Unsubscribe there.
BaseAdMediation::BaseAdMediation() {
    m_initialized = QAds::OnAdsServiceInitialized.Subscribe([this] { ActionExtensionMethods::Dispatch(OnInitialize); });
    QBanner& banner = QAds::Banner();
    m_bannerShown = banner.OnShown.Subscribe(
        [this](const IBannerCallbackData& d) { HandleBanner(OnBannerShown, d, AdResult::Completed); });
    // A failed banner has no event of its own: it goes out on OnBannerShown with Failed, so a
    // listener must check the result before it treats the banner as visible.
    m_bannerFailed = banner.OnFailed.Subscribe([this](const IBannerCallbackData& d) {
        QLog::Log(LogPrefix(), "OnFailed " + d.PlacementId());
        HandleBanner(OnBannerShown, d, AdResult::Failed);
    });
    m_bannerClicked = banner.OnClicked.Subscribe(
        [this](const IBannerCallbackData& d) { HandleBanner(OnBannerClicked, d, AdResult::Completed); });
    m_bannerHidden = banner.OnHidden.Subscribe(
        [this](const IBannerCallbackData& d) { HandleBanner(OnBannerHidden, d, AdResult::Completed); });
    QInterstitial& interstitial = QAds::Interstitial();
    m_interstitialClicked = interstitial.OnClicked.Subscribe([this](const IAdCallbackData& d) { Relay(OnInterstitialClicked, d); });
    m_interstitialFetched = interstitial.OnFetched.Subscribe([this](const IAdCallbackData& d) { Relay(OnInterstitialFetched, d); });
    m_interstitialEnded = interstitial.OnEnded.Subscribe([this](const IAdCallbackData& d) { Relay(OnInterstitialEnded, d); });
    QRewarded& rewarded = QAds::Rewarded();
    m_rewardedClicked = rewarded.OnClicked.Subscribe([this](const IAdCallbackData& d) { Relay(OnRewardedClicked, d); });
    m_rewardedFetched = rewarded.OnFetched.Subscribe([this](const IAdCallbackData& d) { Relay(OnRewardedFetched, d); });
    m_rewardedEnded = rewarded.OnEnded.Subscribe([this](const IAdCallbackData& d) { Relay(OnRewardedEnded, d); });
    m_facadeGeneration = QAds::Generation();
}

BaseAdMediation::~BaseAdMediation() {
    // After a generation change the calls below would reach the events of a different facade, with
    // tokens that facade did not hand out, so nothing is unsubscribed.
    if (QAds::Generation() != m_facadeGeneration) return;
    QAds::OnAdsServiceInitialized.Unsubscribe(m_initialized);
    QBanner& banner = QAds::Banner();
    banner.OnShown.Unsubscribe(m_bannerShown);
    banner.OnFailed.Unsubscribe(m_bannerFailed);
    banner.OnClicked.Unsubscribe(m_bannerClicked);
    banner.OnHidden.Unsubscribe(m_bannerHidden);
    QInterstitial& interstitial = QAds::Interstitial();
    interstitial.OnClicked.Unsubscribe(m_interstitialClicked);
    interstitial.OnFetched.Unsubscribe(m_interstitialFetched);
    interstitial.OnEnded.Unsubscribe(m_interstitialEnded);
    QRewarded& rewarded = QAds::Rewarded();
    rewarded.OnClicked.Unsubscribe(m_rewardedClicked);
    rewarded.OnFetched.Unsubscribe(m_rewardedFetched);
    rewarded.OnEnded.Unsubscribe(m_rewardedEnded);
}

// The provider is filled in from MediationId and the result from the subscription that called,
// since one handler serves all four banner events; only placement and height come from the data.
void BaseAdMediation::HandleBanner(AdEvent& event, const IBannerCallbackData& data, AdResult result) {
    ActionExtensionMethods::Dispatch(event, AdCallback(data.PlacementId(), MediationId(), "", result, data.HeightInPx()));
}

// Fullscreen callbacks bring their own provider and result, which are passed on unchanged. The
// height is 0 because it has meaning only for banners.
void BaseAdMediation::Relay(AdEvent& event, const IAdCallbackData& data) {
    ActionExtensionMethods::Dispatch(event, AdCallback(data.PlacementId(), data.ProviderId(), "", data.Result(), 0.f));
}

// Failure events raised here for refused interstitial and rewarded shows carry this id too.
std::string BaseAdMediation::MediationId() { return QAds::Banner().GetAdProviderName(); }

bool BaseAdMediation::IsInitialized() { return QAds::IsAdsServiceInitialized(); }

AdsProviderConfig* BaseAdMediation::GetAdsProviderConfig() {
    // A failed lookup leaves the reference empty, so the next call searches, and logs the error,
    // again.
    if (AdsProviderConfig* cached = adsConfig.get()) return cached;
    const std::vector<AdsProviderConfig*> configs = QConfigs::GetConfigsByBaseClass<AdsProviderConfig>();
    if (configs.empty()) {
        QLog::LogError(LogPrefix(), "No ads mediation config");
        return nullptr;
    }
    // Set before the name search, so a search without a match still leaves a usable result.
    adsConfig = configs.front();
    if (configs.size() > 1) {
        // For example, a provider id "Abc" is lowered to "abc" and found in an asset named
        // "MyABCConfig", lowered to "myabcconfig". The first match ends the loop, so list order
        // decides between two matching assets.
        const std::string provider = Lower(QAds::Interstitial().GetAdProviderName());
        for (AdsProviderConfig* config : configs)
            if (Lower(config->name()).find(provider) != std::string::npos) {
                adsConfig = config;
                break;
            }
    }
    return adsConfig.get();
}

AdsMediator BaseAdMediation::AdsMediation() {
    // Looked up on each call; unlike the provider config, this one is not cached.
    const AdsManagerConfig* config = QConfigs::HasConfig<AdsManagerConfig>() ? QConfigs::GetConfig<AdsManagerConfig>() : nullptr;
    if (!config) {
        QLog::LogError(LogPrefix(), "No ads manager config");
        return AdsMediator::Other;
    }
    return config->AdsProvider();
}

void BaseAdMediation::CollectSensitiveData(bool consentStatus) { QAds::CollectSensitiveData(consentStatus); }

void BaseAdMediation::FetchBanner(const std::string& placementId) {
    // No request reaches the banner facade. The height is the fixed 50, while the later shown
    // event carries the height from the callback data.
    ActionExtensionMethods::Dispatch(OnBannerFetched,
                                     AdCallback(placementId, MediationId(), "", AdResult::Completed, BANNER_HEIGHT));
}

// The placement plays no part, as there is no loaded state per placement to ask for.
bool BaseAdMediation::IsBannerReady(const std::string&) { return IsInitialized(); }

void BaseAdMediation::ShowBanner(const std::string& placementId) {
    // The position is read at this moment, so SetBannerPosition affects only shows that come after
    // it.
    if (!QAds::Banner().Show(placementId, bannerPosition))
        ActionExtensionMethods::Dispatch(OnBannerShown, AdCallback(placementId, MediationId(), "", AdResult::Failed, 0.f));
}

// The facade's Hide takes no placement, so the id passed in has no effect on what is hidden.
void BaseAdMediation::HideBanner(const std::string&) { QAds::Banner().Hide(); }

void BaseAdMediation::FetchInterstitial(const std::string& placementId) { QAds::Interstitial().Fetch(placementId); }

bool BaseAdMediation::IsInterstitialReady(const std::string& placementId) { return QAds::Interstitial().IsReady(placementId); }

void BaseAdMediation::ShowInterstitial(const std::string& placementId) {
    // On true nothing is raised here; the ended event then arrives from the facade through Relay.
    if (!QAds::Interstitial().TryShow(placementId))
        ActionExtensionMethods::Dispatch(OnInterstitialEnded,
                                         AdCallback(placementId, MediationId(), "", AdResult::Failed, 0.f));
}

void BaseAdMediation::FetchRewarded(const std::string& placementId) {
    QLog::Log(LogPrefix(), "FetchRewarded");
    QAds::Rewarded().Fetch(placementId);
}

void BaseAdMediation::ShowRewarded(const std::string& placementId) {
    // As with interstitials, a refusal becomes an ended event, so code that waits for the end of
    // the ad is not left waiting.
    if (!QAds::Rewarded().TryShow(placementId))
        ActionExtensionMethods::Dispatch(OnRewardedEnded, AdCallback(placementId, MediationId(), "", AdResult::Failed, 0.f));
}

bool BaseAdMediation::IsRewardedReady(const std::string& placementId) { return QAds::Rewarded().IsReady(placementId); }

}  // namespace QMX
