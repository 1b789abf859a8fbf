#pragma once
// The hosted remote-configuration client. Values (config id -> JSON text) are
// fetched from the remote-config service at a URL, on a worker thread, and
// delivered on the main thread; a fetch younger than the cache expiration does
// not go to the network. Fetched values take effect only when activated. The
// service may throttle: it answers 429 with the seconds to wait, and the client
// then refuses fetches until that time.
//
// Wire format: GET <url>/remote-config/values ->
//   {"version": N, "values": {"<config id>": "<JSON text>", ...}}
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/remote_config/HostedApp.h"

namespace platform {

enum class LastFetchStatus { Success, Failure, Pending };
enum class FetchFailureReason { Unknown, Invalid, Throttled, Error };

struct FetchOutcome {
    bool completed = false;  // false: the fetch ended with an error
    bool cancelled = false;
    std::optional<PlatformError> error;
};

class RemoteConfigClient {
public:
    // The activated values, in the data folder.
    static constexpr const char* kFileName = "RemoteConfigValues.json";

    // The process's client (created at first use).
    static RemoteConfigClient& Instance();

    // The service's base address ("http://127.0.0.1:PORT"); empty: no service.
    void SetServiceUrl(std::string url);
    const std::string& ServiceUrl() const { return url; }

    // done runs on the main thread on a later frame.
    void FetchAsync(int cacheExpirationSeconds, std::function<void(const FetchOutcome&)> done);
    // Makes the last fetched values the active ones; false when nothing new was fetched.
    bool Activate();
    const std::map<std::string, std::string>& ActivatedValues() const { return activated; }

    LastFetchStatus lastFetchStatus() const { return status; }
    FetchFailureReason lastFailureReason() const { return reason; }
    // Unix seconds until which the service refuses fetches.
    int64_t throttledEndTime() const { return throttledUntil; }

    // Waits for a running fetch (its result stays queued for the main thread).
    void JoinWorker();
    static void ResetForTests();

    ~RemoteConfigClient();

private:
    struct Answer;
    void Load();
    void Save() const;
    void Deliver(const Answer& answer, const std::function<void(const FetchOutcome&)>& done);

    std::string url;
    std::map<std::string, std::string> activated, fetched;
    int64_t fetchedVersion = -1, activeVersion = -1;
    int64_t lastFetchTime = 0;  // Unix seconds of the last successful network fetch
    bool hasFetched = false;
    bool busy = false;  // a request is on the worker
    LastFetchStatus status = LastFetchStatus::Pending;
    FetchFailureReason reason = FetchFailureReason::Unknown;
    int64_t throttledUntil = 0;
    std::unique_ptr<struct RemoteConfigWorker> worker;
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
};

}  // namespace platform
