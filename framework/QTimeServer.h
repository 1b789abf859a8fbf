#pragma once
// The trusted-time facade: starts the one TimeServerManager and relays its
// events. Without a client every operation logs "Time Server is not
// initialized" and answers its neutral value.
#include <cstdint>
#include <functional>
#include <memory>

#include "engine/Event.h"
#include "framework/QLogPrefix.h"

namespace QMX {

class TimeServerManager;

class QTimeServer {
public:
    static inline const QLogPrefix logPrefix{"QTimeServer"};

    static engine::Event<bool> OnInternetConnectionStatusChange;
    static engine::Event<bool> OnServerTimeSecure;
    static engine::Event<int64_t> OnServerTimeCheatDetected;

    // The start at load: when a TimeServerConfig exists with autoInit set.
    static void AutoInit();
    static void Init();
    // Trusted Unix time in seconds; 0 without the time service.
    static int64_t GetTime();
    static int64_t GetSecureTime(bool& isSecure);
    // Calls the handler once, on the main thread, with whether the internet is reachable.
    static void CheckInternetConnection(std::function<void(bool)> responseHandler);
    static bool CachedInternetConnectionStatus();

    // The client, or null before Init.
    static TimeServerManager* timeServer();
    static void ResetForTests();
};

}  // namespace QMX
