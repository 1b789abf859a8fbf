/*
 * Holds the one TimeServerManager and passes calls and events through to it. Init creates the
 * client and hooks its three events to the static ones here, so listeners can subscribe before a
 * client exists and never touch it directly. The operations first ask Missing(), which keeps them
 * from dereferencing a null client.
 */
#include "framework/QTimeServer.h"

#include "engine/Player.h"
#include "framework/FeatureAutoInit.h"
#include "framework/QLog.h"
#include "framework/TimeServerManager.h"

namespace QMX {

engine::Event<bool> QTimeServer::OnInternetConnectionStatusChange;
engine::Event<bool> QTimeServer::OnServerTimeSecure;
engine::Event<int64_t> QTimeServer::OnServerTimeCheatDetected;

namespace {
// A local static is built at first use, so it does not depend on the initialisation order of other
// source files.
std::unique_ptr<TimeServerManager>& Client() {
    static std::unique_ptr<TimeServerManager> client;
    return client;
}
const bool kAutoInit = FeatureAutoInit::Register<TimeServerConfig>(20, "TimeServer", [] { QTimeServer::Init(); });
const bool kReset = (engine::EngineReset::Register("QTimeServer", [] { QTimeServer::ResetForTests(); }), true);

// True means the error has been logged and the caller must answer its neutral value without
// touching Client().
bool Missing() {
    if (Client()) return false;
    QLog::LogError(QTimeServer::logPrefix, "Time Server is not initialized");
    return true;
}
}  // namespace

void QTimeServer::AutoInit() {
    if (!QConfigs::HasConfig<TimeServerConfig>()) return;
    const TimeServerConfig* config = QConfigs::GetConfig<TimeServerConfig>();
    if (config && config->AutoInit()) Init();
}

void QTimeServer::Init() {
    // A second call keeps the running client; replacing it would drop its state and its
    // subscriptions.
    if (Client()) {
        QLog::LogError(logPrefix, "Time Server is already initialized");
        return;
    }
    Client() = std::make_unique<TimeServerManager>();
    TimeServerManager& c = *Client();
    c.OnInternetConnectionStatusChange.Subscribe([](bool v) { OnInternetConnectionStatusChange.Invoke(v); });
    c.OnServerTimeSecure.Subscribe([](bool v) { OnServerTimeSecure.Invoke(v); });
    c.OnServerTimeCheatDetected.Subscribe([](int64_t d) { OnServerTimeCheatDetected.Invoke(d); });
    QLog::Log(logPrefix, "Time Server initialized");
}

int64_t QTimeServer::GetTime() { return Missing() ? 0 : Client()->GetTime(); }

int64_t QTimeServer::GetSecureTime(bool& isSecure) {
    // Cleared before the check so that the caller's flag is defined even when there is no client.
    isSecure = false;
    return Missing() ? 0 : Client()->GetSecureTime(isSecure);
}

void QTimeServer::CheckInternetConnection(std::function<void(bool)> responseHandler) {
    if (Missing()) {
        // Without a client the answer comes before this call returns, so callers must be ready for
        // the handler to run inside it.
        if (responseHandler) responseHandler(false);
        return;
    }
    Client()->CheckInternetConnection(std::move(responseHandler));
}

bool QTimeServer::CachedInternetConnectionStatus() { return !Missing() && Client()->CachedInternetConnectionStatus(); }

TimeServerManager* QTimeServer::timeServer() { return Client().get(); }

// Drops the client before the relayed events. Listeners must subscribe again afterwards, and Init
// can then build a new client.
void QTimeServer::ResetForTests() {
    Client().reset();
    OnInternetConnectionStatusChange.Clear();
    OnServerTimeSecure.Clear();
    OnServerTimeCheatDetected.Clear();
}

}  // namespace QMX
