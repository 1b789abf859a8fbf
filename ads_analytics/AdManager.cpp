/*
 * Carries the game's ad requests from the ask to the answer. A rewarded request is stored in
 * g_rewarded, handed to QAdsManager and finished in OnRewardedResult, which takes it out before
 * calling back; an interstitial has to pass session, platform, availability and timer checks and
 * carries no callback. The request state sits at file scope, shared by the static methods, so a
 * rewarded ad needs no instance. The instance holds the interstitial timer, its interval and the
 * paid-event subscription.
 */
#include "ads_analytics/AdManager.h"

#include "ads_analytics/AdManagerCallback.h"
#include "ads_analytics/AnalyticsMain.h"
#include "ads_analytics/AppsFlyerManager.h"
#include "ads_analytics/QANManager.h"
#include "ads_analytics/QAdFormats.h"
#include "ads_analytics/QAds.h"
#include "ads_analytics/QAdsAdMobMediation.h"
#include "ads_analytics/QAdsManager.h"
#include "engine/Application.h"
#include "engine/Log.h"
#include "engine/Player.h"
#include "engine/Time.h"
#include "foundation/AudioManager.h"
#include "ui/UI_Generic.h"

using AdEvents = Analytics::QAN::Manager::AdEvents;

namespace {
// The pending rewarded request; at most one.
struct Pending {
    bool active = false;
    bool affectsTimeScale = true;
    AdManager::Callback success, failed;
};
Pending g_rewarded;
AdManager::Placement g_currentPlacement = AdManager::Placement::respawn;

// The comma operator discards what Register returns and yields true, so the handler is registered
// during static initialisation. Without it a request left pending across an engine reset would
// make ShowRewardedAd refuse the next one.
const bool kReset = (engine::EngineReset::Register("AdManager",
                                                   [] {
                                                       g_rewarded = Pending{};
                                                       g_currentPlacement = AdManager::Placement::respawn;
                                                   }),
                     true);

void OpenAdFailedPopup() {
    if (UI_Generic* overlay = UI_Generic::Instance()) overlay->OnAdFailed();
}

// Ends the pending request: the time scale and the mute are lifted before any callback runs.
Pending TakePending() {
    // The slot is emptied before any callback can run, so a callback may call ShowRewardedAd again
    // without being refused.
    Pending done = std::exchange(g_rewarded, Pending{});
    if (done.affectsTimeScale) engine::Time::SetTimeScale(1.f);
    return done;
}
}  // namespace

void AdManager::Reflect(engine::TypeBuilder<AdManager>& t) {
    (void)kReset;
    t.field("InterstitialIntervalInSeconds", &AdManager::InterstitialIntervalInSeconds);
}
ENGINE_REGISTER(AdManager);

const char* AdManager::ToString(Placement placement) {
    switch (placement) {
        case Placement::respawn: return "respawn";
        case Placement::free_chest: return "free_chest";
        case Placement::salesman: return "salesman";
        case Placement::fairy: return "fairy";
        case Placement::energy: return "energy";
        case Placement::refresh_skills: return "refresh_skills";
        case Placement::level_end: return "level_end";
    }
    // Reached only by a value outside the enum; an empty string rather than null keeps the result
    // fit for appending to a std::string.
    return "";
}

const char* AdManager::ToString(AdFormat format) {
    switch (format) {
        case AdFormat::reward_video: return "reward_video";
        case AdFormat::interstitial: return "interstitial";
        case AdFormat::banner: return "banner";
    }
    return "";
}

AdManager::Placement AdManager::CurrentPlacement() { return g_currentPlacement; }
bool AdManager::RewardedPending() { return g_rewarded.active; }

// The backend's title data sets the interval when it arrives (PFTitleData); the authored value stands until then.
void AdManager::Awake() { AwakePersistent(); }

void AdManager::OnEnable() { m_paidToken = QMX::QAdsAdMobMediation::OnPaidEvent.Subscribe(&AdManager::HandlePaidEvent); }

void AdManager::OnDisable() { QMX::QAdsAdMobMediation::OnPaidEvent.Unsubscribe(std::exchange(m_paidToken, 0)); }

void AdManager::Update() { m_interstitialTimer += engine::Time::deltaTime(); }

// Without an instance the value is dropped, not kept for a later one.
void AdManager::SetInterstitialInterval(float seconds) {
    if (AdManager* instance = Instance()) instance->InterstitialIntervalInSeconds = seconds;
}

void AdManager::ShowRewardedAd(Callback success, Placement placement, Callback failed, bool affectTimeScale) {
    if (g_rewarded.active) {
        // The pending request keeps its placement, freeze and callbacks; only this caller hears a failure.
        engine::Debug::LogWarning(std::string("ADS: a rewarded ad is already pending, refused ") + ToString(placement));
        if (failed) failed();
        return;
    }
    // Stored before the mediation is asked, so that a result arriving inside ShowRewarded finds
    // its request; OnRewardedResult ignores a result with none pending.
    g_rewarded = Pending{true, affectTimeScale, std::move(success), std::move(failed)};
    if (affectTimeScale) engine::Time::SetTimeScale(0.f);
    g_currentPlacement = placement;
    if (QMX::QAdsManager::CanShowAd(REWARDED_PLACEMENT)) {
        engine::Debug::Log("ADS: Showing rewarded...");
        AdEvents::ReportAdEvent(AdEvents::EVENT::video_started, AdFormat::reward_video, placement,
                                QMX::QAds::Rewarded().GetAdProviderName());
        // Muting has to precede the show: a result delivered inside that call unmutes, and muting
        // after it would leave the game silent.
        AudioManager::SetTemporaryMuted(true);
        QMX::QAdsManager::ShowRewarded(REWARDED_PLACEMENT, &AdManager::OnRewardedResult);
        return;
    }
    // With no ad to show, the request is cleared and the time scale restored before the failure
    // callback, which may then ask again. Nothing has been muted on this path.
    Pending done = TakePending();
    OpenAdFailedPopup();
    if (done.failed) done.failed();
}

void AdManager::OnRewardedResult(const QMX::AdManagerCallback& result) {
    if (!g_rewarded.active) return;
    Pending done = TakePending();
    AudioManager::SetTemporaryMuted(false);
    switch (result.Result()) {
        case QMX::AdResult::Failed:
            OpenAdFailedPopup();
            if (done.failed) done.failed();
            break;
        case QMX::AdResult::Completed: {
            Analytics::Main::OnAdCompleted();
            AdEvents::ReportAdEvent(AdEvents::EVENT::video_finished, AdFormat::reward_video, g_currentPlacement,
                                    QMX::QAds::Rewarded().GetAdProviderName());
            Analytics::AppsFlyer::Manager::ReportEvent("video_finished");
            const int completed = Analytics::Main::RewardedAdsCompleted();
            // A count of 20 still sends video_finished_20 beside the plain event; at 21 only the
            // plain one goes out.
            if (completed <= NUMBERED_ATTRIBUTION_LIMIT)
                Analytics::AppsFlyer::Manager::ReportEvent("video_finished_" + std::to_string(completed));
            if (done.success) done.success();
            break;
        }
        // Another result, such as None, calls neither callback, but the time scale and the sound
        // have already been dealt with above.
        default: break;
    }
}

void AdManager::ShowInterstitial(bool ignoreTimer) {
    if (Analytics::Main::SessionCount() < MIN_SESSIONS_FOR_INTERSTITIAL) return;
    if (engine::Application::platform() == engine::RuntimePlatform::WindowsEditor) return;
    g_currentPlacement = Placement::level_end;
    if (!QMX::QAdsManager::CanShowAd(INTERSTITIAL_PLACEMENT)) return;
    AdManager* instance = Instance();
    // The timer must be strictly past the interval: with an interval of 60, a timer at exactly 60
    // is refused. With no instance there is no timer to read, so only ignoreTimer lets the ad
    // through.
    if (!ignoreTimer && (!instance || !(instance->m_interstitialTimer > instance->InterstitialIntervalInSeconds))) return;
    AdEvents::ReportAdEvent(AdEvents::EVENT::video_started, AdFormat::interstitial, Placement::level_end,
                            QMX::QAds::Interstitial().GetAdProviderName());
    engine::Debug::Log("ADS: Showing interstitial...");
    // Restarted here and again when the ad completes, so the interval then counts from the end of
    // the ad; after another result it counts from this point.
    if (instance) instance->m_interstitialTimer = 0.f;
    AudioManager::SetTemporaryMuted(true);
    QMX::QAdsManager::ShowInterstitial(INTERSTITIAL_PLACEMENT, &AdManager::OnInterstitialResult);
}

void AdManager::OnInterstitialResult(const QMX::AdManagerCallback& result) {
    // The unmute comes before the result check so that an ad that did not complete gives the sound
    // back too.
    AudioManager::SetTemporaryMuted(false);
    if (result.Result() != QMX::AdResult::Completed) return;
    AdEvents::ReportAdEvent(AdEvents::EVENT::video_finished, AdFormat::interstitial, g_currentPlacement,
                            QMX::QAds::Interstitial().GetAdProviderName());
    if (AdManager* instance = Instance()) instance->m_interstitialTimer = 0.f;
}

void AdManager::HandlePaidEvent(const QMX::PaidEventData& paid) {
    Analytics::QAN::Manager::PurchaseEvents::HandlePaidEvent(paid.AdapterId(), paid.MediationId(), paid.Cents(),
                                                             paid.PlacementType(), paid.CurrencyCode(), paid.Precision(),
                                                             paid.PlacementId().value_or(""));
}

