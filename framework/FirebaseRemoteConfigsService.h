#pragma once
// Remote configuration over the hosted client, after the hosted app start-up.
// Its values start from the preference cache (the last activated values, as
// Base64 of their JSON), then follow the client's activated values.
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "framework/CustomPP.h"
#include "framework/QRemoteConfigs.h"
#include "framework/StringArrayPP.h"

namespace QMX {

class FirebaseRemoteConfigsConfig;

class FirebaseRemoteConfigsCacheService {
public:
    static constexpr const char* KEY_PREFIX = "RemoteConfigsFirebase";
    static constexpr const char* CACHED_KEYS_KEY = "RemoteConfigsFirebase.CachedConfigsKeys";
    static const QLogPrefix logPrefix;

    FirebaseRemoteConfigsCacheService();

    void CacheConfig(const std::string& configId, const std::string& json);
    // Only keys known in this process are cleared; reading makes every stored key known.
    void ClearCache();
    // Entries that cannot be read are skipped with a warning.
    std::map<std::string, std::string> ReadAllConfigs();

private:
    StringPP& Wrapper(const std::string& prefsKey);

    StringArrayPP cachedKeys{CACHED_KEYS_KEY, ','};
    std::map<std::string, std::unique_ptr<StringPP>> cachedConfigs;
};

class FirebaseRemoteConfigsService : public BaseRemoteService {
public:
    static constexpr const char* SERVICE_UID = "Firebase";
    static const QLogPrefix logPrefix;

    FirebaseRemoteConfigsService();
    ~FirebaseRemoteConfigsService() override;

    bool IsInitialized() const override;
    bool SupportsCaching() const override { return true; }
    std::string UID() const override { return SERVICE_UID; }
    engine::Event<>& OnInitComplete() override { return onInitComplete; }
    engine::Event<>& OnFetchComplete() override { return onFetchComplete; }
    engine::Event<>& OnFetchFailed() override { return onFetchFailed; }
    void Fetch() override;
    std::map<std::string, std::string> GetConfigJSONs() const override { return fetchedDict; }
    std::string GetConfigJSON(const std::string& configId) const override;
    void ApplyConfig(AbstractConfig* config) override;

private:
    const FirebaseRemoteConfigsConfig* Config();
    void FinishInitialization();
    void RebuildFromClient();
    void SaveCache();
    void LeaveStartUpEvents();

    const FirebaseRemoteConfigsConfig* config = nullptr;
    std::map<std::string, std::string> fetchedDict;
    FirebaseRemoteConfigsCacheService remoteConfigsCacheService;
    engine::Event<> onInitComplete, onFetchComplete, onFetchFailed;
    engine::EventToken successToken = 0, failureToken = 0;
    // Reads false once the service is gone, so late answers are dropped.
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
};

class QRemoteConfigsFirebase {
public:
    // Creates and attaches the service; false without a configuration asset or
    // inside the editor when enableInEditor is off.
    static bool Init();
    // The callback runs once the attached service is initialised, or at once when Init fails.
    static void Init(std::function<void()> callback);

private:
    static const FirebaseRemoteConfigsConfig* Config();
    static const bool registered;
};

}  // namespace QMX
