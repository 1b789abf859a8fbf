/*
 * Drives one placement round a loop: wait, fetch, ready, show, then wait again. StartFetching
 * launches FetchWithDelay, which calls Fetch; the mediation's answer arrives in HandleFetched,
 * which either announces the ad or starts another wait. ShowAd stores the caller's callback, and
 * AdEnded hands it the result and restarts the loop. The concrete format is reached through the
 * member pointers in m_calls, and adStatus records the current stage.
 */
#include "ads_analytics/AdManagerBase.h"

#include <algorithm>

#include "ads_analytics/IAdMediation.h"
#include "ads_analytics/QMXAdsService.h"
#include "framework/ActionExtensionMethods.h"
#include "framework/QLog.h"
#include "framework/RoutineManager.h"

namespace QMX {

// The placement data is copied, but the service and the prefix are only referred to and must
// outlive the manager. Subscribing waits for Create because a virtual call from here would not
// reach the derived class, and shared_from_this does not work yet.
AdManagerBase::AdManagerBase(const AdPlacementData& inAdPlacementData, QMXAdsService& inAdsService, const FormatCalls& calls,
                             const QLogPrefix& prefix)
    : adPlacementData(inAdPlacementData), adsService(inAdsService), m_calls(calls), m_logPrefix(&prefix) {}

AdManagerBase::~AdManagerBase() {
    // After an engine reset the handle reads as stopped and no runner is made for it.
    if (delayFetchRoutine.IsRunning()) RoutineManager::StopRoutine(delayFetchRoutine);
}

IAdMediation& AdManagerBase::Mediation() { return adsService.Mediation(); }

void AdManagerBase::StartFetching() {
    if (m_dropped) return;
    if (delayFetchRoutine.IsRunning()) {
        QLog::Log(LogPrefix(), "Another fetch routine is running " + MainPlacementId());
        return;
    }
    delayFetchRoutine = RoutineManager::StartRoutine(FetchWithDelay());
}

engine::Routine AdManagerBase::FetchWithDelay() {
    adStatus = AdStatus::WaitingForFetch;
    const int n = currentFetchTimes;
    const AdsManagerConfig* cfg = adsService.ManagerConfig();
    // A service without the settings asset waits as the asset's defaults would.
    const int shortTimes = cfg ? cfg->FetchShortTimes() : AdsManagerConfig::DEFAULT_FETCH_SHORT_TIMES;
    const int shortDelay = cfg ? cfg->DelayBetweenFetchShort() : AdsManagerConfig::DEFAULT_DELAY_SHORT;
    const int longDelay = cfg ? cfg->DelayBetweenFetchLong() : AdsManagerConfig::DEFAULT_DELAY_LONG;
    // The count rises only in Fetch, after the wait. With a short limit of 3, counts 0 to 3 wait
    // the short delay and 4 onwards the long one. A long delay of 2 is raised to 5 seconds; a
    // short delay of 0 skips the 1 second minimum and waits a frame.
    if (n > shortTimes)
        co_await engine::WaitForSeconds(std::max(static_cast<float>(longDelay), MINIMUM_LONG_FETCH_TIME));
    else if (shortDelay != 0)
        co_await engine::WaitForSeconds(std::max(static_cast<float>(shortDelay), MINIMUM_SHORT_FETCH_TIME));
    else
        co_await engine::NextFrame{};
    co_await engine::NextFrame{};
    // The handle is cleared before Fetch because a mediation may answer a failure inside the call;
    // HandleFetched would then call StartFetching, which refuses while this routine still counts
    // as running.
    delayFetchRoutine = {};
    Fetch();
}

void AdManagerBase::SubscribeToEvents() {
    IAdMediation& mediation = Mediation();
    // The handlers capture this without owning it, so Destroy or Drop must run before the manager
    // is released; the destructor stops only the routine.
    m_fetchedToken = (mediation.*m_calls.fetched).Subscribe([this](const AdCallback& d) { HandleFetched(d); });
    if (m_calls.ended) m_endedToken = (mediation.*m_calls.ended).Subscribe([this](const AdCallback& d) { HandleEnded(d); });
}

void AdManagerBase::UnsubscribeFromEvents() {
    IAdMediation& mediation = Mediation();
    (mediation.*m_calls.fetched).Unsubscribe(std::exchange(m_fetchedToken, 0));
    if (m_calls.ended) (mediation.*m_calls.ended).Unsubscribe(std::exchange(m_endedToken, 0));
}

void AdManagerBase::Fetch() {
    QLog::Log(LogPrefix(), "Fetch " + MainPlacementId() + " " + adPlacementData.AppId());
    // Status and count are set before the mediation is called, since an answer inside the call
    // sets ReadyToShow and resets the count, and must not be overwritten.
    adStatus = AdStatus::Fetching;
    ++currentFetchTimes;
    (Mediation().*m_calls.fetch)(MainPlacementId());
}

bool AdManagerBase::NativeIsReady() {
    if (m_calls.logsReadiness) QLog::Log(LogPrefix(), "NativeIsReady " + MainPlacementId());
    return (Mediation().*m_calls.isReady)(MainPlacementId());
}

void AdManagerBase::HandleFetched(const AdCallback& callbackData) {
    if (callbackData.PlacementId != MainPlacementId()) return;
    const auto keepAlive = shared_from_this();
    QLog::Log(LogPrefix(), "OnFetched " + MainPlacementId() + " Result: " + ToString(callbackData.Result));
    if (callbackData.Result != AdResult::Completed) {
        // The attempt count is kept on failure, which is what moves FetchWithDelay on to the long
        // delay.
        StartFetching();
        return;
    }
    adStatus = AdStatus::ReadyToShow;
    currentFetchTimes = 0;
    const std::string mediationId = GetAdMediationName();
    ActionExtensionMethods::Dispatch(OnAdFetch, AdsManagerFetchCallbackData{mediationId, MainPlacementId()});
    // The loop runs over a copy because a listener may call AddAlternativePlacement, and growing
    // the vector would invalidate the iteration.
    const std::vector<std::string> alternatives = alternativePlacements;
    for (const std::string& placement : alternatives)
        ActionExtensionMethods::Dispatch(OnAdFetch, AdsManagerFetchCallbackData{mediationId, placement});
}

bool AdManagerBase::CanAdExpire() { return Mediation().AdsMediation() != AdsMediator::QuillmarAds; }

bool AdManagerBase::IsReady() {
    if (adStatus == AdStatus::ReadyToShow && CanAdExpire() && !NativeIsReady()) {
        QLog::LogWarning(LogPrefix(), "Ad did expired - fetch new one " + MainPlacementId());
        StartFetching();
    }
    return adStatus == AdStatus::ReadyToShow;
}

void AdManagerBase::ShowAd(AdResultCallback resultCallback, const std::string& alternativeAdPlacement) {
    // A show still waiting for its end hears Failed rather than nothing.
    if (AdResultCallback replaced = std::exchange(showResponseCallbacks, nullptr))
        ActionExtensionMethods::Dispatch(replaced, AdManagerCallback(GetAdMediationName(), shownPlacementId, AdResult::Failed));
    showResponseCallbacks = std::move(resultCallback);
    // Status and placement are set before the mediation is asked, so that an end reported inside
    // the call finds them. Readiness is not checked here; that is left to the caller, through
    // IsReady.
    adStatus = AdStatus::Showing;
    shownPlacementId = ContainsPlacement(alternativeAdPlacement) ? alternativeAdPlacement : MainPlacementId();
    // The ad unit is shared: the mediation is always asked for the main placement.
    (Mediation().*m_calls.show)(MainPlacementId());
}

void AdManagerBase::HandleEnded(const AdCallback& callbackData) {
    if (callbackData.PlacementId != MainPlacementId()) return;
    QLog::Log(LogPrefix(), "ad show " + MainPlacementId() + " Result: " + ToString(callbackData.Result));
    AdEnded(callbackData.Result);
}

void AdManagerBase::AdEnded(AdResult result) {
    const auto keepAlive = shared_from_this();
    adStatus = AdStatus::WaitingForFetch;
    // The callback may drop this manager: keepAlive then holds the object until the method
    // returns, and StartFetching does nothing once m_dropped is set. The status has already left
    // Showing, so the callback sees no ad as ready.
    SendAdEvent(result, shownPlacementId);
    StartFetching();
}

void AdManagerBase::SendAdEvent(AdResult result, const std::string& placementId) {
    AdResultCallback callback = std::exchange(showResponseCallbacks, nullptr);
    ActionExtensionMethods::Dispatch(callback, AdManagerCallback(GetAdMediationName(), placementId, result));
}

void AdManagerBase::AddAlternativePlacement(const std::string& placementId) {
    alternativePlacements.push_back(placementId);
    // A placement that joins after the fetch is told at once; otherwise it would hear nothing
    // until the next one.
    if (adStatus == AdStatus::ReadyToShow)
        ActionExtensionMethods::Dispatch(OnAdFetch, AdsManagerFetchCallbackData{GetAdMediationName(), placementId});
}

bool AdManagerBase::ContainsPlacement(const std::string& placementId) const {
    return std::find(alternativePlacements.begin(), alternativePlacements.end(), placementId) != alternativePlacements.end();
}

std::string AdManagerBase::GetAdMediationName() { return Mediation().MediationId(); }

void AdManagerBase::Destroy() {
    // Set first and not cleared again, so later calls to StartFetching return at once. The
    // unsubscribe below is virtual and so releases the banner's extra events too.
    m_dropped = true;
    if (delayFetchRoutine.IsRunning()) RoutineManager::StopRoutine(delayFetchRoutine);
    delayFetchRoutine = {};
    UnsubscribeFromEvents();
}

void AdManagerBase::Drop() {
    // Leaving the mediation comes before the answer, so a callback that calls back into this
    // manager cannot start another fetch. The service must still be alive, as its mediation
    // supplies the name.
    Destroy();
    if (AdResultCallback pending = std::exchange(showResponseCallbacks, nullptr))
        ActionExtensionMethods::Dispatch(pending, AdManagerCallback(GetAdMediationName(), shownPlacementId, AdResult::Failed));
}

}  // namespace QMX
