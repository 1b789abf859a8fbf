/*
 * Starts the ad SDK, then loads and shows rewarded and interstitial ads for the placements in the
 * configuration. The base must be initialized before a format provider fetches or shows; until
 * then a fetch answers Failed and a show returns false. SDK listeners post their work to the main
 * thread, where it raises the fetched, ended, clicked and paid events. Rewarded ads share one
 * loading slot and one showing slot, and a routine watches for the end; interstitials are tracked
 * per placement, and their own listeners report the end.
 */
#include "ads_analytics/AdMobProviders.h"

#include <algorithm>
#include <cctype>
#include <limits>

#include "ads_analytics/QAds.h"
#include "engine/Application.h"
#include "framework/QConfigs.h"
#include "framework/QLog.h"
#include "framework/RoutineManager.h"

namespace QMX {

namespace sdk = platform::ads;

namespace {
// Searches from the start after each erase, so a match formed by joining the two sides goes too:
// removing "Adapter" from "AdAdapterapter" leaves "Adapter", then nothing. The part must not be
// empty, as an empty one is found forever and the loop would not end.
void RemoveAll(std::string& text, const std::string& part) {
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part)) text.erase(at, part.size());
}
std::string Flag(bool b) { return b ? "true" : "false"; }
std::string Digit(bool b) { return b ? "1" : "0"; }
}  // namespace

// Clamps in 64 bits before narrowing: 5,000,000 passes unchanged, while 3,000,000,000 becomes
// 2,147,483,647.
int PaidEventData::ClampMicros(int64_t micros) {
    return static_cast<int>(std::clamp<int64_t>(micros, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// ---------------------------------------------------------------- base

const QLogPrefix& AdMobProviderBase::LogPrefix() {
    static const QLogPrefix prefix{"AdMobProviderBase"};
    return prefix;
}

// The configuration is looked up once, here; the methods below check it for null and carry on
// without its values.
AdMobProviderBase::AdMobProviderBase() : m_config(QConfigs::GetConfig<AdMobProviderConfig>()) {}

AdMobProviderBase::~AdMobProviderBase() = default;

void AdMobProviderBase::Post(std::function<void()> work) const { AdMobAdProvider::PostIf(m_alive, std::move(work)); }

bool AdMobProviderBase::Init() {
    // The flag is never cleared, so the start sequence runs once per base, and later calls return
    // false even after it has finished.
    if (isInitializing) return false;
    isInitializing = true;
    if (engine::Application::isDebugBuild()) EnableTestMode();
    if (engine::Application::isEditor()) {
        *m_isInitialized = true;
        // The editor path has no completion to wait for: the initialized flag is already set, and
        // the service is told within this call.
        sdk::MobileAds::InitializeForEditor(m_config ? m_config->AppIdForManifest() : std::string());
        if (adsService) TellServiceInitialized();
    } else {
        // The completion runs on the SDK's thread: it sets the flag at once and posts the rest.
        std::weak_ptr<int> alive = m_alive;
        // A copy of the shared flag lets the completion write it even when this base has been
        // destroyed, since the write happens before any check of the token.
        std::shared_ptr<std::atomic<bool>> initialized = m_isInitialized;
        sdk::MobileAds::Initialize([this, alive, initialized](const std::vector<sdk::AdapterStatus>& status) {
            *initialized = true;
            AdMobAdProvider::PostIf(alive, [this, status] { HandleAdapterStatus(status); });
        });
    }
    // The networks are told to start without waiting for the SDK's completion; MoPub and Ogury are
    // skipped when their ids are empty.
    sdk::MobileAds::TellNetwork("AppLovin", "start", "");
    if (m_config && !m_config->MoPubAppId().empty()) sdk::MobileAds::TellNetwork("MoPub", "start", m_config->MoPubAppId());
    if (m_config && !m_config->OguryAppId().empty()) sdk::MobileAds::TellNetwork("Ogury", "start", m_config->OguryAppId());
    return true;
}

void AdMobProviderBase::HandleAdapterStatus(const std::vector<sdk::AdapterStatus>& status) {
    for (const sdk::AdapterStatus& adapter : status)
        QLog::LogImportant(LogPrefix(), "Adapter status " + adapter.name + " " + (adapter.ready ? "Ready" : "NotReady"));
    if (adsService) TellServiceInitialized();
}

// Called from every path that may learn of the start first. Without a service it returns before
// marking anything, so one attached later can still be told. The mark is set before the call, so a
// nested call cannot notify twice; a service that replaces an already notified one hears nothing.
void AdMobProviderBase::TellServiceInitialized() {
    if (m_serviceTold || !adsService) return;
    m_serviceTold = true;
    adsService->ServiceInitialized();
}

void AdMobProviderBase::SetAdsService(IAdsService* service) {
    adsService = service;
    // Covers a service attached after the SDK has started. If it is attached between the flag
    // being set and the posted adapter status running, it is told here, and m_serviceTold keeps
    // HandleAdapterStatus from repeating it.
    if (IsInitialized()) TellServiceInitialized();
}

sdk::AdRequest AdMobProviderBase::CreateRequest() const {
    sdk::AdRequestBuilder builder;
    const std::optional<bool> consent = QAds::GetGDPRConsent();
    // Only an explicit yes omits "npa", the flag for non-personalized ads; a user who has not been
    // asked is treated like one who refused.
    if (!consent.has_value() || !*consent) builder.AddExtra("npa", "1");
    if (engine::Application::isDebugBuild() && m_config)
        for (const std::string& device : m_config->TestDevices()) builder.AddTestDevice(device);
    // Filled in by EnableTestMode; an empty device id is stored there too, so it has to be
    // filtered out here.
    if (testDeviceId && !testDeviceId->empty()) builder.AddTestDevice(*testDeviceId);
    return builder.Build();
}

void AdMobProviderBase::CollectSensitiveData(bool consentStatus) {
    // Networks expect different spellings: a granted consent goes out as "true" to some and "1" to
    // others, a refused one as "false" or "0".
    const std::string flag = Flag(consentStatus), digit = Digit(consentStatus);
    sdk::MobileAds::TellNetwork("AppLovin", "has user consent", flag);
    sdk::MobileAds::TellNetwork("ironSource", "consent", flag);
    // Restricting collection is what a refused consent asks for.
    sdk::MobileAds::TellNetwork("Chartboost", "restrict data collection", Flag(!consentStatus));
    sdk::MobileAds::TellNetwork("EngineMakerAds", "gdpr consent", flag);
    sdk::MobileAds::TellNetwork("AdColony", "gdpr required", flag);
    sdk::MobileAds::TellNetwork("AdColony", "gdpr consent string", digit);
    sdk::MobileAds::TellNetwork("Tapjoy", "user consent", digit);
    sdk::MobileAds::TellNetwork("Tapjoy", "subject to gdpr", flag);
    sdk::MobileAds::TellNetwork("Fyber", "gdpr consent", flag);
}

void AdMobProviderBase::EnableTestMode() {
    sdk::MobileAds::TellNetwork("AdColony", "test mode", "true");
    std::string id = engine::SystemInfo::deviceUniqueIdentifier();
    if (engine::Application::platform() == engine::RuntimePlatform::Android)
        std::transform(id.begin(), id.end(), id.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    // A repeated call with the same id stops here, so the device id is logged once.
    if (testDeviceId == id) return;
    testDeviceId = id;
    if (!id.empty()) QLog::LogAlways(LogPrefix(), "Test mode is enabled for device id: " + id);
}

const AdPlacementData* AdMobProviderBase::GetPlacementData(PlacementType type) const {
    return m_config ? m_config->GetPlacementData(type) : nullptr;
}

// Reduces a class name to its network part: "a.b.FooMediationAdapter" loses its package, then its
// suffix, and gives "Foo". A name without a dot is used whole, and one made only of a suffix ends
// up empty.
std::string AdMobProviderBase::GetShortAdapterId(const std::string& adapterName) {
    if (adapterName.empty()) return {};
    const size_t dot = adapterName.rfind('.');
    std::string id = dot == std::string::npos ? adapterName : adapterName.substr(dot + 1);
    // The longer suffixes must go first. Removing "Adapter" first would turn "FooRewardedAdapter"
    // into "FooRewarded", which the other two patterns no longer match.
    RemoveAll(id, "MediationAdapter");
    RemoveAll(id, "RewardedAdapter");
    RemoveAll(id, "Adapter");
    return id;
}

std::string AdMobProviderBase::PrecisionName(int precision) {
    switch (precision) {
        case 1: return "Estimated";
        case 2: return "PublisherProvided";
        case 3: return "Precise";
        default: return "Unknown";
    }
}

// The log line carries the full 64-bit amount, while the event carries the clamped one, so the two
// differ for amounts beyond the 32-bit range.
void AdMobProviderBase::HandleAdPaidEvent(PlacementType placementType, const std::optional<std::string>& placementId,
                                          const std::string& adapterName, const sdk::AdValue& value) {
    const std::string adapterId = GetShortAdapterId(adapterName);
    const std::string precision = PrecisionName(value.precision);
    const std::string texts[] = {std::to_string(value.valueMicros), precision, value.currencyCode};
    QLog::Log(LogPrefix(),
              QLogs::Format("HandleAdPaidEvent received with ad value (in micros):{0}, precision: {1}, currency:{2}", texts, 3));
    OnPaidEvent.Invoke(PaidEventData(adapterId, PROVIDER_ID, PaidEventData::ClampMicros(value.valueMicros), placementId,
                                     ToString(placementType), value.currencyCode, precision));
}

// ---------------------------------------------------------------- format providers

bool AdMobAdProvider::Init() {
    if (baseProvider->IsInitialized()) {
        QLog::LogWarning(logPrefix, "Already initialized!");
        return false;
    }
    // The base's own answer is not passed on: true here means that the base was not initialized
    // yet, including when its start is already under way and this call adds nothing.
    baseProvider->Init();
    return true;
}

void AdMobAdProvider::PostIf(std::weak_ptr<int> alive, std::function<void()> work) {
    engine::Application::PostToMainThread([alive = std::move(alive), work = std::move(work)] {
        // The token is tested when the work runs, not when it is posted. Locking it keeps only the
        // token alive, not the provider, so providers must be destroyed on the main thread;
        // otherwise one could vanish while its work is running.
        if (alive.lock()) work();
    });
}

// Null means no configuration or no such placement, which callers turn into a false answer.
const AdPlacementData* AdMobAdProvider::PlacementFor(PlacementType type) const {
    const AdMobProviderConfig* config = Config();
    return config ? config->GetPlacementData(type) : nullptr;
}

const AdPlacementData* AdMobAdProvider::PlacementFor(const std::string& placementId) const {
    const AdMobProviderConfig* config = Config();
    return config ? config->GetPlacementData(placementId) : nullptr;
}

// ---------------------------------------------------------------- rewarded

AdMobRewardedProvider::~AdMobRewardedProvider() {
    // The waiting routine uses this object's members, so it has to stop before they are destroyed;
    // an ad still on screen then raises no ended event.
    KillWaitForEndRoutine();
    for (auto& [id, ad] : rewardedAds) ad->ClearListeners();
}

bool AdMobRewardedProvider::FetchPlacement(const AdPlacementData& data) {
    // One load at a time for all rewarded placements: if A is loading, a fetch of B raises Failed
    // for B before this call returns, and A's load goes on undisturbed.
    if (!baseProvider->IsInitialized() || isAdFetching) {
        m_fetched.Invoke(AdCallbackData(ProviderId(), data.placementId, AdResult::Failed));
        return false;
    }
    QLog::Log(logPrefix, "Fetch Rewarded ad with placementId: " + data.placementId);
    // The ad being replaced must fall silent, because the load listeners report whichever
    // placement is in currentLoadingAdData, not the one they belong to.
    if (auto it = rewardedAds.find(data.placementId); it != rewardedAds.end()) it->second->ClearListeners();
    std::shared_ptr<sdk::RewardedAd> ad = sdk::RewardedAd::Create(data.AppId());
    Subscribe(ad);
    rewardedAds[data.placementId] = ad;
    // Set before LoadAd, since the listeners' work takes the placement id from here and clears
    // isAdFetching when the load ends.
    currentLoadingAdData = data;
    isAdFetching = true;
    ad->LoadAd(baseProvider->CreateRequest());
    return false;
}

void AdMobRewardedProvider::Subscribe(const std::shared_ptr<sdk::RewardedAd>& ad) {
    // Listeners run on the SDK's thread: they touch only the shared flags and post the rest.
    const std::weak_ptr<int> alive = m_alive;
    const std::shared_ptr<ShowFlags> flags = m_flags;
    // Evaluated inside the posted work, so currentShowingAdData is read on the main thread only.
    auto showing = [this] { return currentShowingAdData ? currentShowingAdData->placementId : std::string(); };
    sdk::AdListeners l;
    l.loaded = [this, alive] {
        PostIf(alive, [this] {
            // Cleared before the event is raised, so a handler may fetch the next placement
            // straight away; the failure path keeps the same order.
            isAdFetching = false;
            const std::string id = currentLoadingAdData ? currentLoadingAdData->placementId : std::string();
            QLog::Log(logPrefix, "Rewarded ad loaded, placementId: " + id);
            m_fetched.Invoke(AdCallbackData(ProviderId(), id, AdResult::Completed));
        });
    };
    l.failedToLoad = [this, alive](const std::string& message) {
        PostIf(alive, [this, message] {
            isAdFetching = false;
            const std::string id = currentLoadingAdData ? currentLoadingAdData->placementId : std::string();
            QLog::LogWarning(logPrefix, "Failed to load Rewarded ad, placementId: " + id + ", error: " + message);
            m_fetched.Invoke(AdCallbackData(ProviderId(), id, AdResult::Failed));
        });
    };
    l.opening = [this, alive, showing] {
        PostIf(alive, [this, showing] { QLog::Log(logPrefix, "Rewarded ad opened, placementId: " + showing()); });
    };
    l.failedToShow = [this, alive, showing](const std::string& message) {
        PostIf(alive, [this, showing, message] {
            QLog::LogWarning(logPrefix, "Failed to complete Rewarded ad, placementId: " + showing() + ", error: " + message);
            // Releases the waiting routine, which raises m_ended as Skipped unless the reward flag
            // has been set.
            m_flags->isAdShowing = false;
        });
    };
    l.earnedReward = [this, alive, flags, showing] {
        PostIf(alive, [this, showing] { QLog::Log(logPrefix, "Rewarded ad completed, placementId: " + showing()); });
        // Written directly on the SDK's thread, not posted, so a reward reported before the close
        // is already visible when the routine sees the showing flag drop.
        flags->isRewardedCompleted = true;
    };
    l.closed = [this, alive, flags, showing] {
        PostIf(alive, [this, showing] { QLog::Log(logPrefix, "Rewarded ad closed, placementId: " + showing()); });
        // This write ends the show as far as WaitForRewardedEnd is concerned; the event itself is
        // raised from that routine, on a later frame.
        flags->isAdShowing = false;
    };
    l.paid = [this, alive](const sdk::AdValue& value) {
        PostIf(alive, [this, value] {
            std::optional<std::string> placement;
            std::string adapter;
            // The adapter name comes from the ad now stored for the shown placement; without a
            // shown placement the revenue is still reported, with no id and an empty adapter.
            if (currentShowingAdData) {
                placement = currentShowingAdData->placementId;
                if (auto it = rewardedAds.find(*placement); it != rewardedAds.end()) adapter = it->second->MediationAdapterClassName();
            }
            baseProvider->HandleAdPaidEvent(PlacementType::Rewarded, placement, adapter, value);
        });
    };
    ad->SetListeners(std::move(l));
}

bool AdMobRewardedProvider::IsPlacementReady(const AdPlacementData& data) {
    if (!baseProvider->IsInitialized()) return false;
    auto it = rewardedAds.find(data.placementId);
    return it != rewardedAds.end() && it->second->IsLoaded();
}

bool AdMobRewardedProvider::ShowPlacement(const AdPlacementData& data) {
    // One rewarded ad on screen at a time, whatever its placement.
    if (!baseProvider->IsInitialized() || m_flags->isAdShowing) return false;
    QLog::Log(logPrefix, "Show Rewarded ad with placementId: " + data.placementId);
    auto it = rewardedAds.find(data.placementId);
    if (it != rewardedAds.end() && it->second->IsLoaded()) {
        currentShowingAdData = data;
        // Both flags are set before Show, because the SDK's thread may change them as soon as the
        // ad is up. Setting isAdShowing afterwards could overwrite a quick close and leave the
        // routine waiting forever.
        m_flags->isRewardedCompleted = false;
        m_flags->isAdShowing = true;
        // An earlier routine may still be waiting for its next frame; both would watch the same
        // flags, so only the new one is kept.
        KillWaitForEndRoutine();
        waitForEnd = RoutineManager::StartRoutine(WaitForRewardedEnd());
        it->second->Show();
        return true;
    }
    // The second text tells the two causes apart: "True" when no ad is held for the placement,
    // "False" when one is held but not loaded.
    const std::string texts[] = {data.placementId, it == rewardedAds.end() ? "True" : "False"};
    QLog::LogWarning(logPrefix, QLogs::Format("Failed to show, Rewarded ad is not ready, placementId: {0} {1}", texts, 2));
    return false;
}

engine::Routine AdMobRewardedProvider::WaitForRewardedEnd() {
    // Waits at least one frame, so the ended event cannot be raised from inside ShowPlacement,
    // even if the ad closes at once.
    co_await engine::NextFrame{};
    while (m_flags->isAdShowing) co_await engine::NextFrame{};
    // The handle is dropped before the event: a handler that shows another ad calls
    // KillWaitForEndRoutine, which would otherwise stop this routine while it is running, and the
    // new handle must not be overwritten afterwards.
    waitForEnd = {};
    const std::string id = currentShowingAdData ? currentShowingAdData->placementId : std::string();
    m_ended.Invoke(AdCallbackData(ProviderId(), id, m_flags->isRewardedCompleted ? AdResult::Completed : AdResult::Skipped));
}

// Harmless when nothing is running. It leaves the showing flag alone and raises no event, so a
// show whose routine is stopped here is never reported as ended.
void AdMobRewardedProvider::KillWaitForEndRoutine() {
    if (waitForEnd.IsRunning()) RoutineManager::StopRoutine(waitForEnd);
    waitForEnd = {};
}

// ---------------------------------------------------------------- interstitial

AdMobInterstitialProvider::~AdMobInterstitialProvider() {
    // Other owners may outlive this provider's references to the ads, and the listeners capture
    // this object.
    for (auto& [id, ad] : interstitials) ad->ClearListeners();
}

bool AdMobInterstitialProvider::FetchPlacement(const AdPlacementData& data) {
    // Unlike rewarded ads, interstitials of different placements may load side by side; only a
    // missing start refuses the fetch.
    if (!baseProvider->IsInitialized()) {
        m_fetched.Invoke(AdCallbackData(ProviderId(), data.placementId, AdResult::Failed));
        return false;
    }
    QLog::Log(logPrefix, "Fetch Interstitial ad with placementId: " + data.placementId);
    if (auto it = interstitials.find(data.placementId); it != interstitials.end()) {
        it->second->ClearListeners();
        it->second->Destroy();
    }
    std::shared_ptr<Ad> ad = Ad::Create(data.AppId());
    // Stored before the load starts, because the listeners find their placement id by looking the
    // ad up in this map.
    interstitials[data.placementId] = ad;
    Subscribe(ad);
    ad->LoadAd(baseProvider->CreateRequest());
    return false;
}

// Compares pointers, so an ad that a newer fetch has replaced no longer has a placement, even
// though the id is still in the map.
std::optional<std::string> AdMobInterstitialProvider::GetPlacementIdByInterstitial(const std::shared_ptr<Ad>& sender) const {
    for (const auto& [id, ad] : interstitials)
        if (ad == sender) return id;
    return std::nullopt;
}

void AdMobInterstitialProvider::Subscribe(const std::shared_ptr<Ad>& ad) {
    // The ad holds its listeners, so a strong reference inside them would form a cycle and the ad
    // would never be freed.
    std::weak_ptr<Ad> weak = ad;
    const std::weak_ptr<int> alive = m_alive;
    // Each listener's work runs on the main thread with the sender's placement, when it still has one.
    auto relay = [this, weak, alive](std::function<void(const std::string&)> work) {
        PostIf(alive, [this, weak, work = std::move(work)] {
            // Work posted by an ad that has since been replaced or freed finds no id and is
            // dropped, so it cannot be taken for an event of its successor. The id is a copy, so
            // it stays valid if a handler fetches again and changes the map.
            const std::optional<std::string> id = GetPlacementIdByInterstitial(weak.lock());
            if (id) work(*id);
        });
    };
    sdk::AdListeners l;
    l.loaded = [this, relay] {
        relay([this](const std::string& id) {
            QLog::Log(logPrefix, "Interstitial ad loaded, placementId: " + id);
            m_fetched.Invoke(AdCallbackData(ProviderId(), id, AdResult::Completed));
        });
    };
    l.failedToLoad = [this, relay](const std::string& message) {
        relay([this, message](const std::string& id) {
            QLog::LogWarning(logPrefix, "Failed to load Interstitial ad, placementId: " + id + ", error: " + message);
            m_fetched.Invoke(AdCallbackData(ProviderId(), id, AdResult::Failed));
        });
    };
    l.opening = [this, relay] {
        relay([this](const std::string& id) { QLog::Log(logPrefix, "Interstitial ad opened, placementId: " + id); });
    };
    l.closed = [this, relay] {
        relay([this](const std::string& id) {
            QLog::Log(logPrefix, "Interstitial ad closed, placementId: " + id);
            m_ended.Invoke(AdCallbackData(ProviderId(), id, AdResult::Completed));
        });
    };
    // A show that fails after Show answered true still ends, as Failed.
    l.failedToShow = [this, relay](const std::string& message) {
        relay([this, message](const std::string& id) {
            QLog::LogWarning(logPrefix, "Failed to show Interstitial ad, placementId: " + id + ", error: " + message);
            m_ended.Invoke(AdCallbackData(ProviderId(), id, AdResult::Failed));
        });
    };
    l.leavingApplication = [this, relay] {
        relay([this](const std::string& id) {
            QLog::Log(logPrefix, "Leaving app by click on Interstitial ad, placementId: " + id);
            m_clicked.Invoke(AdCallbackData(ProviderId(), id, AdResult::Completed));
        });
    };
    // Does not use relay: revenue is reported even when the ad has lost its placement, then with
    // no id and an empty adapter name. The lookup with at cannot fail, as the id was found in the
    // same map just before.
    l.paid = [this, weak, alive](const sdk::AdValue& value) {
        PostIf(alive, [this, weak, value] {
            std::shared_ptr<Ad> sender = weak.lock();
            const std::optional<std::string> id = GetPlacementIdByInterstitial(sender);
            std::string adapter;
            if (id) adapter = interstitials.at(*id)->MediationAdapterClassName();
            baseProvider->HandleAdPaidEvent(PlacementType::Interstitial, id, adapter, value);
        });
    };
    ad->SetListeners(std::move(l));
}

bool AdMobInterstitialProvider::IsPlacementReady(const AdPlacementData& data) {
    if (!baseProvider->IsInitialized()) return false;
    auto it = interstitials.find(data.placementId);
    return it != interstitials.end() && it->second->IsLoaded();
}

// True means only that the show was requested; the closed or failedToShow listener raises m_ended
// later. A false answer raises no event.
bool AdMobInterstitialProvider::ShowPlacement(const AdPlacementData& data) {
    if (!baseProvider->IsInitialized()) return false;
    QLog::Log(logPrefix, "Show Interstitial ad with placementId: " + data.placementId);
    auto it = interstitials.find(data.placementId);
    if (it != interstitials.end() && it->second->IsLoaded()) {
        it->second->Show();
        return true;
    }
    QLog::LogWarning(logPrefix, "Failed to show, Interstitial ad is not ready, placementId: " + data.placementId);
    return false;
}

}  // namespace QMX
