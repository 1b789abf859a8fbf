/*
 * Puts a static front on one replaceable remote config service. Registering a service subscribes
 * to its events, which are passed on through the static ones here and also drive the isFetching
 * flag. When a service supports caching, the time of each completed fetch goes into the
 * preferences under a key built from its UID.
 */
#include "framework/QRemoteConfigs.h"

#include <chrono>

#include "engine/Player.h"
#include "framework/QConfigs.h"
#include "framework/QLog.h"
#include "framework/QPlayerPrefs.h"

namespace QMX {

const QLogPrefix QRemoteConfigs::logPrefix{"QRemoteConfigs"};
engine::Event<> QRemoteConfigs::OnInitComplete;
engine::Event<> QRemoteConfigs::OnFetchComplete;
engine::Event<> QRemoteConfigs::OnFetchFail;

namespace {
void LogInitialized() { QLog::Log(QRemoteConfigs::logPrefix, "RemoteConfig service initialized"); }
}  // namespace

// Must stay below the event definitions: statics in one source file are initialised in order, and
// this initialiser already subscribes to one of them.
const bool QRemoteConfigs::registered = [] {
    OnInitComplete.Subscribe(LogInitialized);
    engine::EngineReset::Register("QRemoteConfigs", [] { ResetForTests(); });
    return true;
}();

void QRemoteConfigs::ResetForTests() {
    remoteConfigsService.reset();
    isFetching = false;
    isFetchHandled = false;
    failToken = completeToken = initToken = 0;
    OnInitComplete.Clear();
    OnFetchComplete.Clear();
    OnFetchFail.Clear();
    // Clear() has removed the start-up log handler too, so it is put back.
    OnInitComplete.Subscribe(LogInitialized);
}

void BaseRemoteService::ApplyAllConfigs() {
    for (AbstractConfig* config : QConfigs::GetConfigsByBaseClass<AbstractConfig>()) ApplyConfig(config);
}

bool QRemoteConfigs::IsServiceAttached() {
    if (remoteConfigsService) return true;
    QLog::LogError(logPrefix, "No remote config service attached. Please attach remote service to use this feature");
    return false;
}

bool QRemoteConfigs::IsInitialized() { return remoteConfigsService && remoteConfigsService->IsInitialized(); }

// The old service is unsubscribed while its tokens are still known. Passing null just detaches it.
void QRemoteConfigs::RegisterService(std::shared_ptr<IRemoteConfigsService> service) {
    if (remoteConfigsService) {
        remoteConfigsService->OnFetchFailed().Unsubscribe(failToken);
        remoteConfigsService->OnFetchComplete().Unsubscribe(completeToken);
        remoteConfigsService->OnInitComplete().Unsubscribe(initToken);
    }
    failToken = completeToken = initToken = 0;
    remoteConfigsService = std::move(service);
    if (!remoteConfigsService) return;
    failToken = remoteConfigsService->OnFetchFailed().Subscribe([] {
        // Listeners run while isFetching is still true, so a Fetch() made from inside one returns
        // without starting.
        OnFetchFail.Invoke();
        isFetchHandled = true;
        isFetching = false;
    });
    completeToken = remoteConfigsService->OnFetchComplete().Subscribe([] {
        OnFetchComplete.Invoke();
        isFetchHandled = true;
        isFetching = false;
        // A listener may have replaced or detached the service during the event, so the pointer is
        // tested again.
        if (remoteConfigsService && remoteConfigsService->SupportsCaching()) {
            const int64_t now =
                std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
                    .count();
            // Stored relative to UTC_OFFSET to fit an int: a time 1000 seconds past it is saved as
            // 1000, and CacheTimestamp adds the offset back.
            QPlayerPrefs::SetInt(CacheKey(), static_cast<int>(now - UTC_OFFSET));
        }
    });
    // A service that is already initialised is announced at once instead of waiting for its event.
    if (remoteConfigsService->IsInitialized()) OnInitComplete.Invoke();
    else initToken = remoteConfigsService->OnInitComplete().Subscribe([] { OnInitComplete.Invoke(); });
}

void QRemoteConfigs::Fetch() {
    if (!IsServiceAttached()) {
        OnFetchFail.Invoke();
        return;
    }
    if (isFetching) return;
    // Set before the call, because a service that answers immediately clears the flag inside
    // Fetch(); setting it afterwards would leave it on.
    isFetching = true;
    remoteConfigsService->Fetch();
}

std::map<std::string, std::string> QRemoteConfigs::GetDictionary() {
    if (!IsServiceAttached()) return {};
    return remoteConfigsService->GetConfigJSONs();
}

std::string QRemoteConfigs::GetValue(const std::string& configId) {
    if (!IsServiceAttached()) return {};
    return remoteConfigsService->GetConfigJSON(configId);
}

void QRemoteConfigs::ApplyAllConfigs() {
    if (IsServiceAttached()) remoteConfigsService->ApplyAllConfigs();
}

// CACHE_KEY must contain "{0}", otherwise replace() throws.
std::string QRemoteConfigs::CacheKey() {
    std::string key = CACHE_KEY;
    return key.replace(key.find("{0}"), 3, remoteConfigsService ? remoteConfigsService->UID() : std::string());
}

std::optional<bool> QRemoteConfigs::HasAnyCache() {
    if (!IsServiceAttached()) return std::nullopt;
    return QPlayerPrefs::HasKey(CacheKey());
}

std::optional<int64_t> QRemoteConfigs::CacheTimestamp() {
    // Turns away both a missing service (nullopt) and a missing time stamp (false).
    if (HasAnyCache() != std::optional<bool>(true)) return std::nullopt;
    return static_cast<int64_t>(QPlayerPrefs::GetInt(CacheKey())) + UTC_OFFSET;
}

}  // namespace QMX
