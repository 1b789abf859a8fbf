/*
 * Keeps remote values as JSON text by config id and applies them to configuration assets.
 * QRemoteConfigsFirebase creates the service and hands it to QRemoteConfigs; the service fills
 * fetchedDict from the client when the hosted app is already up, otherwise from the preference
 * cache until the app reports success. A fetch that activates values rebuilds the dictionary,
 * raises the completion event and then rewrites the cache.
 */
#include "framework/FirebaseRemoteConfigsService.h"

#include <exception>
#include <stdexcept>

#include "engine/Application.h"
#include "framework/Base64.h"
#include "framework/FeatureAutoInit.h"
#include "framework/FirebaseRemoteConfigsConfig.h"
#include "framework/FirebaseUtils.h"
#include "framework/QConfigs.h"
#include "framework/QFirebaseConfig.h"
#include "framework/QInitFirebase.h"
#include "framework/QLog.h"
#include "platform/remote_config/RemoteConfigClient.h"

namespace QMX {

// --- configuration assets ------------------------------------------------------

void FirebaseRemoteConfigsConfig::Reflect(engine::TypeBuilder<FirebaseRemoteConfigsConfig>& b) {
    b.field("enableInEditor", &FirebaseRemoteConfigsConfig::enableInEditor)
        .field("cacheExpirationInSeconds", &FirebaseRemoteConfigsConfig::cacheExpirationInSeconds);
}
ENGINE_REGISTER(FirebaseRemoteConfigsConfig);

void FirebaseRemoteConfigsConfig::RegisterManualInitializers() {
    AddManualSynchronousInitializer("RemoteConfigsFirebase",
                                    [](std::function<void()> done) { QRemoteConfigsFirebase::Init(std::move(done)); });
}

void TestRemoteConfig::Reflect(engine::TypeBuilder<TestRemoteConfig>& b) {
    b.field("testBool1", &TestRemoteConfig::testBool1)
        .field("testBool2", &TestRemoteConfig::testBool2)
        .field("testInteger", &TestRemoteConfig::testInteger)
        .field("testString", &TestRemoteConfig::testString)
        .field("testArray", &TestRemoteConfig::testArray);
}
ENGINE_REGISTER(TestRemoteConfig);

// --- cache ---------------------------------------------------------------------

const QLogPrefix FirebaseRemoteConfigsCacheService::logPrefix{"FirebaseRemoteConfigsCacheService"};

FirebaseRemoteConfigsCacheService::FirebaseRemoteConfigsCacheService() {
    QLog::Log(logPrefix, "Initializing firebase remote config cache service");
}

// Creates the wrapper on first use and keeps it in cachedConfigs, the map ClearCache walks. The
// reference is valid only until ClearCache destroys the wrappers.
StringPP& FirebaseRemoteConfigsCacheService::Wrapper(const std::string& prefsKey) {
    auto& slot = cachedConfigs[prefsKey];
    if (!slot) slot = std::make_unique<StringPP>(prefsKey);
    return *slot;
}

// Config id "Shop" is stored under "RemoteConfigsFirebase.Shop". The full key also goes into
// cachedKeys, since ReadAllConfigs finds entries through that list alone.
void FirebaseRemoteConfigsCacheService::CacheConfig(const std::string& configId, const std::string& json) {
    const std::string prefsKey = std::string(KEY_PREFIX) + "." + configId;
    Wrapper(prefsKey).set_Value(Base64::Encode(json));
    cachedKeys.AddUnique(prefsKey);
}

void FirebaseRemoteConfigsCacheService::ClearCache() {
    // The entries are blanked, not deleted, and ReadAllConfigs skips an empty value. This must
    // happen before the map is cleared, because the wrappers are the way to the stored keys.
    for (auto& [key, wrapper] : cachedConfigs) wrapper->set_Value("");
    cachedConfigs.clear();
    cachedKeys.Clear();
}

std::map<std::string, std::string> FirebaseRemoteConfigsCacheService::ReadAllConfigs() {
    std::map<std::string, std::string> out;
    const std::optional<std::vector<std::string>> keys = cachedKeys.Value();
    if (!keys || keys->empty()) {
        QLog::Log(logPrefix, "No cached configs found");
        return out;
    }
    QLog::Log(logPrefix, "Found " + std::to_string(keys->size()) + " cached configs");
    // The prefix has 21 characters and the dot makes 22, so "RemoteConfigsFirebase.Shop" yields
    // "Shop".
    const size_t prefixLength = std::string(KEY_PREFIX).size() + 1;
    for (const std::string& prefsKey : *keys) {
        // The try block sits inside the loop so that a bad entry costs only itself and the
        // remaining keys are still read.
        try {
            const std::string stored = Wrapper(prefsKey).Value();
            if (stored.empty()) continue;
            if (prefsKey.size() <= prefixLength) throw std::runtime_error("a cache key without a config id: " + prefsKey);
            const std::string configId = prefsKey.substr(prefixLength);
            std::optional<std::string> json = Base64::Decode(stored);
            if (!json) throw std::runtime_error("the value under " + prefsKey + " is not valid Base64");
            // On a duplicate id emplace leaves the first value in place, and the second is
            // reported below.
            if (!out.emplace(configId, *json).second) throw std::runtime_error("config id " + configId + " cached twice");
        } catch (const std::exception& e) {
            QLog::LogWarning(logPrefix, std::string("Failed to get configs from cache: ") + e.what());
        }
    }
    return out;
}

// --- service -------------------------------------------------------------------

const QLogPrefix FirebaseRemoteConfigsService::logPrefix{"FirebaseRemoteConfigsService"};

FirebaseRemoteConfigsService::FirebaseRemoteConfigsService() {
    // With the app already up, the client's values are used directly; neither the start-up events
    // nor the cache are needed.
    if (QInitFirebase::IsInitialized()) {
        FinishInitialization();
        return;
    }
    failureToken = QInitFirebase::SubscribeInitializationFailure([] {
        QLog::LogWarning(logPrefix, "Firebase Init failed. Something went wrong. Please address console logs for more info.");
    });
    // The weak pointer is tested before this is touched, because the event can fire after the
    // service is destroyed. Holding it weakly keeps the handler from prolonging the flag's life.
    successToken = QInitFirebase::SubscribeInitializationSuccess([this, alive = std::weak_ptr<bool>(alive)] {
        if (alive.expired()) return;
        LeaveStartUpEvents();
        FinishInitialization();
    });
    // Without a QFirebaseConfig asset the app is started here. With one, autoInit decides, and
    // when it is off the subscriptions simply wait for a start made elsewhere.
    const bool startUp = !QConfigs::HasConfig<QFirebaseConfig>() || QConfigs::GetConfig<QFirebaseConfig>()->AutoInit();
    if (startUp) QInitFirebase::Init();
    // Reading also creates a wrapper for each listed key, which lets a later ClearCache blank
    // those entries too.
    fetchedDict = remoteConfigsCacheService.ReadAllConfigs();
}

FirebaseRemoteConfigsService::~FirebaseRemoteConfigsService() { LeaveStartUpEvents(); }

// Zero stands for no subscription. Resetting both tokens makes a second call harmless, as when the
// destructor runs after a successful start.
void FirebaseRemoteConfigsService::LeaveStartUpEvents() {
    if (successToken) QInitFirebase::UnsubscribeInitializationSuccess(successToken);
    if (failureToken) QInitFirebase::UnsubscribeInitializationFailure(failureToken);
    successToken = failureToken = 0;
}

// The pointer is kept once the asset is found; until then each call looks again.
const FirebaseRemoteConfigsConfig* FirebaseRemoteConfigsService::Config() {
    if (!config && QConfigs::HasConfig<FirebaseRemoteConfigsConfig>())
        config = QConfigs::GetConfig<FirebaseRemoteConfigsConfig>();
    return config;
}

bool FirebaseRemoteConfigsService::IsInitialized() const { return QInitFirebase::IsInitialized(); }

void FirebaseRemoteConfigsService::RebuildFromClient() {
    // Clearing first drops ids that the client no longer has.
    fetchedDict.clear();
    for (const auto& [key, value] : platform::RemoteConfigClient::Instance().ActivatedValues()) fetchedDict[key] = value;
}

void FirebaseRemoteConfigsService::FinishInitialization() {
    // The dictionary is rebuilt before the event so that listeners read the client's values.
    RebuildFromClient();
    QLog::Log(logPrefix, "Service initialized");
    onInitComplete.Invoke();
}

void FirebaseRemoteConfigsService::SaveCache() {
    // Emptying the cache first keeps ids missing from fetchedDict from coming back at the next
    // start.
    remoteConfigsCacheService.ClearCache();
    for (const auto& [key, value] : fetchedDict) remoteConfigsCacheService.CacheConfig(key, value);
}

// An unknown id gives empty text.
std::string FirebaseRemoteConfigsService::GetConfigJSON(const std::string& configId) const {
    auto it = fetchedDict.find(configId);
    return it == fetchedDict.end() ? std::string() : it->second;
}

// A target without a remote value keeps its present contents.
void FirebaseRemoteConfigsService::ApplyConfig(AbstractConfig* target) {
    if (!target) return;
    auto it = fetchedDict.find(target->ConfigId());
    if (it != fetchedDict.end()) target->ApplyJson(it->second);
}

void FirebaseRemoteConfigsService::Fetch() {
    if (!IsInitialized()) {
        QLog::LogWarning(logPrefix, "Firebase RemoteConfig is not initialized yet.");
        // Reported, so the facade's fetching flag is cleared and a later fetch runs.
        onFetchFailed.Invoke();
        return;
    }
    QLog::Log(logPrefix, "Fetch started.");
    const FirebaseRemoteConfigsConfig* settings = Config();
    // The fallback equals the default of the asset's own field.
    const int expiration = settings ? settings->cacheExpirationInSeconds : 3600;
    platform::RemoteConfigClient::Instance().FetchAsync(
        expiration, [this, alive = std::weak_ptr<bool>(alive)](const platform::FetchOutcome& outcome) {
            if (alive.expired()) return;
            platform::RemoteConfigClient& client = platform::RemoteConfigClient::Instance();
            // Activate and the client's status decide the result; the outcome passed in serves
            // only to word a failure.
            if (client.Activate()) {
                RebuildFromClient();
                QLog::Log(logPrefix, "Fetch completed.");
                onFetchComplete.Invoke();
                SaveCache();
                return;
            }
            // Nothing was activated, but the fetch itself succeeded, so fetchedDict and the cache
            // stay as they are. Completion is still raised so that callers waiting for an answer
            // are released.
            if (client.lastFetchStatus() == platform::LastFetchStatus::Success) {
                QLog::Log(logPrefix, "Firebase cache used. Nothing new was fetched");
                onFetchComplete.Invoke();
                return;
            }
            // A reported error takes precedence, then cancellation; the client's last failure
            // reason is used only when neither is present.
            std::string reason;
            if (outcome.error) reason = FirebaseUtils::GetFullErrorMessage(*outcome.error);
            else if (outcome.cancelled) reason = "Fetch task was cancelled.";
            else {
                switch (client.lastFailureReason()) {
                    case platform::FetchFailureReason::Error: reason = "There was an unknown error on the Server."; break;
                    case platform::FetchFailureReason::Throttled:
                        reason = "Throttled by the server until " + std::to_string(client.throttledEndTime()) +
                                 ". You are sending too many fetch requests in too short a time.";
                        break;
                    case platform::FetchFailureReason::Invalid:
                        reason =
                            "There is no error but nothing was fetched. Probably 'Fetch' was called before the "
                            "previously cached data expired. Check 'CacheExpirationInSeconds' field in "
                            "'FirebaseRemoteConfigsConfig'.";
                        break;
                    case platform::FetchFailureReason::Unknown: reason = "Unknown"; break;
                }
            }
            QLog::LogWarning(logPrefix, "Fetch failed. " + reason);
            onFetchFailed.Invoke();
        });
}

// --- installer -----------------------------------------------------------------

const bool QRemoteConfigsFirebase::registered = [] {
    // The lambda picks the overload without a callback and discards its bool, to fit the hook's
    // signature.
    FeatureAutoInit::Register<FirebaseRemoteConfigsConfig>(50, "RemoteConfigsFirebase", [] { Init(); });
    return true;
}();

const FirebaseRemoteConfigsConfig* QRemoteConfigsFirebase::Config() {
    return QConfigs::HasConfig<FirebaseRemoteConfigsConfig>() ? QConfigs::GetConfig<FirebaseRemoteConfigsConfig>()
                                                               : nullptr;
}

bool QRemoteConfigsFirebase::Init() {
    const FirebaseRemoteConfigsConfig* settings = Config();
    if (!settings) return false;
    // enableInEditor is consulted only inside the editor; elsewhere it has no effect.
    if (engine::Application::isEditor() && !settings->enableInEditor) return false;
    // Covers both the service's constructor and its registration, so an exception from either
    // becomes a false result.
    try {
        QRemoteConfigs::RegisterService(std::make_shared<FirebaseRemoteConfigsService>());
        return true;
    } catch (const std::exception& e) {
        static const QLogPrefix prefix{"QRemoteConfigsFirebase"};
        QLog::LogError(prefix, e.what());
        return false;
    }
}

void QRemoteConfigsFirebase::Init(std::function<void()> callback) {
    if (!callback) {
        Init();
        return;
    }
    // The token is shared because the handler is built before Subscribe returns it. The handler is
    // shared so that the event and the failure path below work on the same callback.
    auto token = std::make_shared<engine::EventToken>(0);
    auto handler = std::make_shared<std::function<void()>>();
    *handler = [token, callback = std::move(callback)]() mutable {
        QRemoteConfigs::OnInitComplete.Unsubscribe(*token);
        // The callback is emptied before it is called, so it runs at most once even if the handler
        // is entered again.
        if (auto cb = std::exchange(callback, nullptr)) cb();
    };
    *token = QRemoteConfigs::OnInitComplete.Subscribe([handler] { (*handler)(); });
    // On failure the handler is called directly, which also removes the subscription.
    if (!Init()) (*handler)();
}

}  // namespace QMX
