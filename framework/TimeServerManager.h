#pragma once
// The trusted-time client, one per process (made by QTimeServer::Init). Asks
// the time endpoint for the Unix time, keeps server minus device time (also
// across restarts, in "TimeServerDiff"), doubles as the connectivity probe and
// reports a suspicious jump of the difference.
//
// One routine slot (requestRoutine) holds either the running request or the
// retry delay; one (internetRoutine) holds the answer window of a connectivity
// question. Everything runs on the main thread, on the framework's routine runner.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Event.h"
#include "engine/Routine.h"
#include "framework/TimeServerConfig.h"

namespace QMX {

class TimeServerManager {
public:
    static constexpr int SHORT_RETRY_TIMEOUT_COUNT = 10;
    static constexpr int MEDIUM_RETRY_TIMEOUT_COUNT = 5;
    static constexpr const char* SERVER_DIFF_KEY = "TimeServerDiff";

    TimeServerManager();
    ~TimeServerManager();
    TimeServerManager(const TimeServerManager&) = delete;
    TimeServerManager& operator=(const TimeServerManager&) = delete;

    engine::Event<bool> OnInternetConnectionStatusChange;
    engine::Event<bool> OnServerTimeSecure;
    engine::Event<int64_t> OnServerTimeCheatDetected;

    int64_t GetTime() const { return GetServerTime(); }
    int64_t GetSecureTime(bool& isSecure) const {
        isSecure = isTimeSecure;
        return GetServerTime();
    }
    void CheckInternetConnection(std::function<void(bool)> responseHandler);
    bool CachedInternetConnectionStatus() const;
    bool IsTimeSecure() const { return isTimeSecure; }
    bool IsConnected() const { return isConnected; }
    void RequestServerTime();

    // For tests: what the client holds.
    int64_t ServerTimeDiff() const { return serverTimeDiff; }
    int RetryConnectionTimes() const { return retryConnectionTimes; }
    bool RequestPending() const { return static_cast<bool>(requestRoutine); }
    bool AnswerWindowOpen() const { return static_cast<bool>(internetRoutine); }
    int GetReconnectDelayTime() const;

private:
    int64_t GetServerTime() const;
    engine::Routine RequestRoutine();
    engine::Routine RetryDelayRoutine();
    engine::Routine AnswerWindowRoutine();
    engine::Routine RecheckRoutine();
    void SetServerTime(const std::string& body);
    void SetDifference(int64_t difference);
    void HandleApplicationFocus(bool hasFocus);
    void SetIsConnected(bool value);
    void SetIsTimeSecure(bool value);
    void StopAnswerWindow();

    std::vector<std::function<void(bool)>> internetConnectionEventsToSend;
    const TimeServerConfig* config = nullptr;
    std::unique_ptr<TimeServerConfig> defaultConfig;  // when no asset is loaded
    bool didEnterBackground = false;
    int64_t serverTimeDiff = 0;
    std::optional<int64_t> cachedServerTimeDiff;
    int retryConnectionTimes = 0;
    engine::RoutineHandle requestRoutine;
    bool isTimeSecure = false;
    engine::RoutineHandle internetRoutine;
    engine::RoutineHandle recheckRoutine;
    bool isConnected = false;
    engine::EventToken focusToken = 0;
    // Lets a routine tell that its client is gone.
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
};

}  // namespace QMX
