/*
 * Runs a banner through the base's fetch and show cycle, but follows it by the mediation's shown
 * and hidden events instead of a single ended event. ShowAd marks the banner as asked for,
 * HandleShown answers the caller once it is up, and a hide or a failed show leads back to
 * StartFetching. Two flags record a banner that is asked for or up; while either is set,
 * StartFetching hides it before fetching.
 */
#include "ads_analytics/AdManagerBanner.h"

#include "ads_analytics/QAdsManager.h"
#include "framework/ActionExtensionMethods.h"
#include "framework/QLog.h"

namespace QMX {

namespace {
const QLogPrefix& Prefix() {
    // The function-local static is built on first use and lasts until program exit, which the base
    // relies on because it keeps only a pointer to the prefix.
    static const QLogPrefix prefix{QAdsManager::LogPrefix(), "AdManagerBanner"};
    return prefix;
}
std::string Bool(bool b) { return b ? "True" : "False"; }
}  // namespace

AdManagerBanner::AdManagerBanner(const AdPlacementData& data, QMXAdsService& service)
    : AdManagerBase(data, service,
                    FormatCalls{&IAdMediation::OnBannerFetched, nullptr, &IAdMediation::FetchBanner, &IAdMediation::ShowBanner,
                                &IAdMediation::IsBannerReady, false},
                    Prefix()) {
    adStatus = AdStatus::ReadyToShow;
}

void AdManagerBanner::SubscribeToEvents() {
    AdManagerBase::SubscribeToEvents();
    IAdMediation& mediation = Mediation();
    m_shownToken = mediation.OnBannerShown.Subscribe([this](const AdCallback& d) { HandleShown(d); });
    m_hiddenToken = mediation.OnBannerHidden.Subscribe([this](const AdCallback& d) { HandleHidden(d); });
}

void AdManagerBanner::UnsubscribeFromEvents() {
    AdManagerBase::UnsubscribeFromEvents();
    IAdMediation& mediation = Mediation();
    mediation.OnBannerShown.Unsubscribe(std::exchange(m_shownToken, 0));
    mediation.OnBannerHidden.Unsubscribe(std::exchange(m_hiddenToken, 0));
}

void AdManagerBanner::StartFetching() {
    const std::string texts[] = {Bool(isFetchingBanner), Bool(didFetchBanner)};
    QLog::Log(LogPrefix(), QLogs::Format("StartFetching  {0} {1}", texts, 2));
    if (isFetchingBanner || didFetchBanner) {
        Mediation().HideBanner(shownPlacementId);
        didFetchBanner = false;
    }
    isFetchingBanner = false;
    AdManagerBase::StartFetching();
}

void AdManagerBanner::HandleFetched(const AdCallback& callbackData) {
    if (callbackData.PlacementId != MainPlacementId()) return;
    const auto keepAlive = shared_from_this();
    isFetchingBanner = false;
    AdManagerBase::HandleFetched(callbackData);
    // The waiting callback is taken out and passed on to the new show, because the base's ShowAd
    // answers one still stored with Failed. If no placement was shown before, the empty id falls
    // back to the main placement unless it was added as an alternative.
    if (callbackData.Result == AdResult::Completed && tryShowBannerPersistent)
        ShowAd(std::exchange(showResponseCallbacks, nullptr), shownPlacementId);
}

void AdManagerBanner::ShowAd(AdResultCallback resultCallback, const std::string& alternativeAdPlacement) {
    isFetchingBanner = true;
    QLog::Log(LogPrefix(), "ShowAd " + MainPlacementId());
    AdManagerBase::ShowAd(std::move(resultCallback), alternativeAdPlacement);
}

void AdManagerBanner::HandleShown(const AdCallback& callbackData) {
    if (callbackData.PlacementId != MainPlacementId()) return;
    const auto keepAlive = shared_from_this();
    if (callbackData.Result == AdResult::Completed) {
        QLog::Log(LogPrefix(), "HandleShown " + callbackData.PlacementId);
        currentFetchTimes = 0;
        didFetchBanner = true;
        // The caller is answered when the banner appears, so a later hide has no callback left
        // from this show. The status is left at Showing.
        AdResultCallback callback = std::exchange(showResponseCallbacks, nullptr);
        ActionExtensionMethods::Dispatch(callback, AdManagerCallback(callbackData.MediationId, MainPlacementId(), callbackData.HeightInPx));
        return;
    }
    QLog::Log(LogPrefix(), "HandleShown Failed " + callbackData.PlacementId);
    adStatus = AdStatus::WaitingForFetch;
    isFetchingBanner = false;
    SendAdEvent(AdResult::Failed, shownPlacementId);
    StartFetching();
}

void AdManagerBanner::HandleHidden(const AdCallback& callbackData) {
    if (callbackData.PlacementId != MainPlacementId()) return;
    const auto keepAlive = shared_from_this();
    // Both flags are cleared first, so that the StartFetching below does not ask the mediation to
    // hide a banner that is already gone.
    didFetchBanner = false;
    isFetchingBanner = false;
    QLog::Log(LogPrefix(), "OnFailed " + callbackData.PlacementId);
    adStatus = AdStatus::WaitingForFetch;
    SendAdEvent(AdResult::Completed, shownPlacementId);
    StartFetching();
}

void AdManagerBanner::HideBanner() {
    const std::string texts[] = {Bool(isFetchingBanner), Bool(didFetchBanner)};
    QLog::Log(LogPrefix(), QLogs::Format("HideBanner {0} {1}", texts, 2));
    // Cleared before the refetch, or HandleFetched would put the banner back up once the fetch
    // completed.
    tryShowBannerPersistent = false;
    StartFetching();
}

void AdManagerBanner::ShowBannerPersistent(const std::string& placementId) {
    tryShowBannerPersistent = true;
    ShowAd(nullptr, placementId);
}

}  // namespace QMX
