#pragma once
// Remote configuration: one attached service delivers a JSON text per
// configuration id, which can overwrite the loaded configuration assets.
// No service -> attached -> initialised (OnInitComplete) -> idle <-> fetching.
// Main thread only; at most one fetch runs at a time.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "engine/Event.h"
#include "framework/AbstractConfig.h"
#include "framework/QLogPrefix.h"

namespace QMX {

class IRemoteConfigsService {
public:
    virtual ~IRemoteConfigsService() = default;
    virtual bool IsInitialized() const = 0;
    virtual bool SupportsCaching() const = 0;
    virtual std::string UID() const = 0;
    virtual engine::Event<>& OnInitComplete() = 0;
    virtual engine::Event<>& OnFetchComplete() = 0;
    virtual engine::Event<>& OnFetchFailed() = 0;
    virtual void Fetch() = 0;
    virtual std::map<std::string, std::string> GetConfigJSONs() const = 0;
    virtual std::string GetConfigJSON(const std::string& configId) const = 0;
    virtual void ApplyConfig(AbstractConfig* config) = 0;
    virtual void ApplyAllConfigs() = 0;
};

class BaseRemoteService : public IRemoteConfigsService {
public:
    // Every loaded configuration asset, in the registry's order.
    void ApplyAllConfigs() override;
};

class QRemoteConfigs {
public:
    static constexpr const char* CACHE_KEY = "QRC_Cache{0}";
    static constexpr int64_t UTC_OFFSET = 1589440000;
    static const QLogPrefix logPrefix;

    // Logs an error and answers false without a service.
    static bool IsServiceAttached();
    static bool IsInitialized();
    // Replaces (and keeps) the attached service.
    static void RegisterService(std::shared_ptr<IRemoteConfigsService> service);
    static void Fetch();
    static std::map<std::string, std::string> GetDictionary();
    static std::string GetValue(const std::string& configId);
    template <class T>
    static void ApplyConfig(T* config) {
        if (IsServiceAttached()) remoteConfigsService->ApplyConfig(config);
    }
    static void ApplyAllConfigs();
    static std::optional<bool> HasAnyCache();
    // Unix seconds of the last completed fetch.
    static std::optional<int64_t> CacheTimestamp();
    static bool IsFetchHandled() { return isFetchHandled; }

    static engine::Event<> OnInitComplete;
    static engine::Event<> OnFetchComplete;
    static engine::Event<> OnFetchFail;

private:
    static std::string CacheKey();
    static void ResetForTests();

    static inline std::shared_ptr<IRemoteConfigsService> remoteConfigsService;
    static inline bool isFetching = false;
    static inline bool isFetchHandled = false;
    static inline engine::EventToken failToken = 0, completeToken = 0, initToken = 0;
    static const bool registered;
};

}  // namespace QMX
