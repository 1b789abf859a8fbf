/*
 * Starts the hosted app platform after its dependency check and reports the outcome through a
 * success and a failure event. A static facade creates the initializer on first use and forwards
 * to it. The callback form of Init joins both events into one completion call, so the caller
 * continues whichever way the check ends. If a check is already running, no second one starts and
 * the callback waits for that check's event.
 */
#include "framework/QInitFirebase.h"

#include <exception>
#include <string>

#include "engine/Player.h"
#include "framework/QLog.h"
#include "platform/remote_config/HostedApp.h"

namespace QMX {

const QLogPrefix FirebaseInitializer::logPrefix{"FirebaseInitializer"};

void FirebaseInitializer::Init() {
    // A failed check leaves firebaseApp null and isInitializing false, so it can be repeated.
    if (firebaseApp || isInitializing) return;
    isInitializing = true;
    QLog::Log(logPrefix, "Firebase init start.");
    try {
        platform::HostedApp::CheckAndFixDependenciesAsync(
            [this, alive = std::weak_ptr<bool>(alive)](platform::DependencyStatus status) {
                // Tested before any member is touched, because this may point to a destroyed
                // initializer by the time the answer comes.
                if (alive.expired()) return;
                // Cleared before the events are raised, so a failure handler can call Init again
                // at once.
                isInitializing = false;
                if (status == platform::DependencyStatus::Available) {
                    firebaseApp = platform::HostedApp::DefaultInstance();
                    onSuccess.Invoke();
                    QLog::Log(logPrefix, "Firebase initialized");
                    return;
                }
                QLog::LogError(logPrefix, std::string("Could not resolve all Firebase dependencies: ") +
                                              platform::DependencyStatusName(status) + ". " +
                                              "Firebase SDK not safe for usage.");
                onFailure.Invoke();
                QLog::LogError(logPrefix, "Unable to initialize Firebase");
            });
    } catch (...) {
        // If the check could not be started no answer will clear the flag, and later Init calls
        // would return early.
        isInitializing = false;
        throw;
    }
}

IFirebaseInitializer& QInitFirebase::Initializer() {
    // The static local registers the reset hook once, even though the initializer may be created
    // again after each reset.
    static const bool registered = [] {
        engine::EngineReset::Register("QInitFirebase", [] { initializer.reset(); });
        return true;
    }();
    (void)registered;
    if (!initializer) initializer = std::make_unique<FirebaseInitializer>();
    return *initializer;
}

bool QInitFirebase::IsInitialized() { return Initializer().IsInitialized(); }

engine::EventToken QInitFirebase::SubscribeInitializationSuccess(std::function<void()> handler) {
    return Initializer().OnInitializationSuccess().Subscribe(std::move(handler));
}
void QInitFirebase::UnsubscribeInitializationSuccess(engine::EventToken token) {
    Initializer().OnInitializationSuccess().Unsubscribe(token);
}
engine::EventToken QInitFirebase::SubscribeInitializationFailure(std::function<void()> handler) {
    return Initializer().OnInitializationFailure().Subscribe(std::move(handler));
}
void QInitFirebase::UnsubscribeInitializationFailure(engine::EventToken token) {
    Initializer().OnInitializationFailure().Unsubscribe(token);
}

void QInitFirebase::Init() { Initializer().Init(); }

void QInitFirebase::Init(std::function<void()> callback) {
    if (IsInitialized()) {
        if (callback) callback();
        return;
    }
    // Shared by both handler copies, which need the tokens that are only known after subscribing.
    struct Once {
        engine::EventToken success = 0, failure = 0;
        std::function<void()> callback;
    };
    auto once = std::make_shared<Once>();
    once->callback = std::move(callback);
    auto handler = [once] {
        UnsubscribeInitializationSuccess(once->success);
        UnsubscribeInitializationFailure(once->failure);
        // Emptying the stored callback before calling it keeps a second run of the handler from
        // calling it again.
        if (auto cb = std::exchange(once->callback, nullptr)) cb();
    };
    // Both subscriptions come before Init, so an answer given during that call is not missed.
    once->success = SubscribeInitializationSuccess(handler);
    once->failure = SubscribeInitializationFailure(handler);
    try {
        Init();
    } catch (const std::exception& e) {
        static const QLogPrefix prefix{"QInitFirebase"};
        QLog::LogError(prefix, e.what());
        // No event may follow an exception, so the handler is run directly to remove the
        // subscriptions and let the caller continue.
        handler();
    }
}

}  // namespace QMX
