#pragma once
// One placement's ad manager, owned by the ads manager service of its
// mediation (QMXAdsService): it fetches the placement's ad ahead of need,
// waits between attempts (a short wait for the first ones, a long one after
// repeated failures, never giving up), notices an ad the mediation dropped,
// shows on request, hands the end of the show to the caller once and fetches
// again. Placements sharing its ad unit are its alternatives.
//
// Built in two steps: Create constructs, then joins the mediation and starts
// the first fetch through the concrete format's operations.
#include <memory>
#include <string>
#include <vector>

#include "ads_analytics/AdCallback.h"
#include "ads_analytics/AdManagerCallback.h"
#include "ads_analytics/AdsProviderConfig.h"
#include "ads_analytics/IAdMediation.h"
#include "engine/Event.h"
#include "engine/Routine.h"
#include "framework/QLogPrefix.h"

namespace QMX {

class QMXAdsService;

class AdManagerBase : public std::enable_shared_from_this<AdManagerBase> {
public:
    enum class AdStatus { WaitingForFetch = 0, Fetching = 1, ReadyToShow = 2, Showing = 3 };

    static constexpr float MINIMUM_SHORT_FETCH_TIME = 1.0f;
    static constexpr float MINIMUM_LONG_FETCH_TIME = 5.0f;

    template <class T>
    static std::shared_ptr<T> Create(const AdPlacementData& data, QMXAdsService& service) {
        std::shared_ptr<T> manager = std::make_shared<T>(data, service);
        AdManagerBase& base = *manager;
        base.SubscribeToEvents();
        base.StartFetching();
        return manager;
    }

    virtual ~AdManagerBase();
    AdManagerBase(const AdManagerBase&) = delete;
    AdManagerBase& operator=(const AdManagerBase&) = delete;

    // Ready to show; a ready ad the mediation no longer holds is fetched again first.
    bool IsReady();
    // The callback hears the end of the show once; the mediation is asked for
    // the main placement, the callback names the one asked for.
    virtual void ShowAd(AdResultCallback resultCallback, const std::string& alternativeAdPlacement);
    virtual void StartFetching();
    virtual void UnsubscribeFromEvents();

    void AddAlternativePlacement(const std::string& placementId);
    bool ContainsPlacement(const std::string& placementId) const;
    bool CanAdExpire();
    std::string GetAdMediationName();
    void HandleFailToShow() { AdEnded(AdResult::Failed); }
    void AdEnded(AdResult result);
    // Stops the fetch routine and leaves the mediation; nothing fetches again.
    void Destroy();
    // The service dropped this manager: a pending show is answered Failed and nothing fetches again.
    void Drop();

    const AdPlacementData& PlacementData() const { return adPlacementData; }
    const std::string& MainPlacementId() const { return adPlacementData.placementId; }
    AdStatus Status() const { return adStatus; }
    int CurrentFetchTimes() const { return currentFetchTimes; }
    const std::vector<std::string>& AlternativePlacements() const { return alternativePlacements; }
    engine::RoutineHandle DelayFetchRoutine() const { return delayFetchRoutine; }
    bool HasPendingShow() const { return static_cast<bool>(showResponseCallbacks); }

    engine::Event<const AdsManagerFetchCallbackData&> OnAdFetch;

protected:
    // The mediation events and requests of one format.
    struct FormatCalls {
        IAdMediation::AdEvent IAdMediation::*fetched;
        IAdMediation::AdEvent IAdMediation::*ended;  // null: the format follows its ends itself
        void (IAdMediation::*fetch)(const std::string&);
        void (IAdMediation::*show)(const std::string&);
        bool (IAdMediation::*isReady)(const std::string&);
        bool logsReadiness;
    };
    // Build managers only through Create, which performs the second step.
    AdManagerBase(const AdPlacementData& inAdPlacementData, QMXAdsService& inAdsService, const FormatCalls& calls,
                  const QLogPrefix& prefix);

    // Whether the mediation still holds the fetched ad.
    virtual bool NativeIsReady();
    virtual void SubscribeToEvents();
    // Status Fetching, one more attempt, then the mediation's fetch.
    virtual void Fetch();
    virtual void HandleFetched(const AdCallback& callbackData);
    // Calls the pending show's callback (taken first, so it may show again).
    virtual void SendAdEvent(AdResult result, const std::string& placementId);
    void HandleEnded(const AdCallback& callbackData);
    const QLogPrefix& LogPrefix() const { return *m_logPrefix; }

    IAdMediation& Mediation();
    engine::Routine FetchWithDelay();
    AdPlacementData adPlacementData;
    QMXAdsService& adsService;
    AdStatus adStatus = AdStatus::WaitingForFetch;
    int currentFetchTimes = 0;
    std::vector<std::string> alternativePlacements;
    AdResultCallback showResponseCallbacks;
    std::string shownPlacementId;
    engine::RoutineHandle delayFetchRoutine;
    const FormatCalls m_calls;
    const QLogPrefix* m_logPrefix;
    bool m_dropped = false;
    engine::EventToken m_fetchedToken = 0, m_endedToken = 0;
};

}  // namespace QMX
