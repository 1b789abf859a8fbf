#pragma once
// Start-up of the hosted app platform: one dependency check per process before
// its services may be used. The check runs on the platform's threads; both
// events are raised on the main thread. Not started -> checking -> initialised
// (final) or failed (a later Init checks again).
#include <functional>
#include <memory>

#include "engine/Event.h"
#include "framework/QLogPrefix.h"

namespace platform {
class HostedApp;
}

namespace QMX {

// The platform's task states.
enum class FirebaseTaskStatus { Unknown = 0, Running = 1, Completed = 2, Cancelled = 4 };

class IFirebaseInitializer {
public:
    virtual ~IFirebaseInitializer() = default;
    virtual bool IsInitialized() const = 0;
    virtual engine::Event<>& OnInitializationSuccess() = 0;
    virtual engine::Event<>& OnInitializationFailure() = 0;
    virtual void Init() = 0;
};

class FirebaseInitializer : public IFirebaseInitializer {
public:
    static const QLogPrefix logPrefix;

    bool IsInitialized() const override { return firebaseApp != nullptr; }
    engine::Event<>& OnInitializationSuccess() override { return onSuccess; }
    engine::Event<>& OnInitializationFailure() override { return onFailure; }
    // Nothing while initialised or while a check runs.
    void Init() override;

private:
    platform::HostedApp* firebaseApp = nullptr;
    bool isInitializing = false;
    engine::Event<> onSuccess, onFailure;
    // Reads false once this initialiser is gone, so a late answer is dropped.
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
};

class QInitFirebase {
public:
    static bool IsInitialized();
    static engine::EventToken SubscribeInitializationSuccess(std::function<void()> handler);
    static void UnsubscribeInitializationSuccess(engine::EventToken token);
    static engine::EventToken SubscribeInitializationFailure(std::function<void()> handler);
    static void UnsubscribeInitializationFailure(engine::EventToken token);
    static void Init();
    // Calls the callback once when the start-up has ended, successfully or not;
    // at once when it already succeeded.
    static void Init(std::function<void()> callback);

private:
    static IFirebaseInitializer& Initializer();
    static inline std::unique_ptr<IFirebaseInitializer> initializer;
};

}  // namespace QMX
