/*
 * Brings up remote configuration in a coroutine and reports the A/B test group through a shared
 * completion. Initialize passes its completion to RunInitialize, which waits for the hosted app,
 * fetches if that succeeded, applies the configs and completes with the group.
 */
#include "framework/FirebaseManager.h"

#include <vector>

#include "foundation/Log.h"
#include "framework/QInitFirebase.h"
#include "framework/QRemoteConfigs.h"
#include "framework/RoutineManager.h"

FirebaseManager::Completion<bool> FirebaseManager::FetchRemoteConfig() {
    Completion<bool> done;
    // The tokens are shared because finish is copied into both handlers before either token is
    // known. Whichever event comes first removes both subscriptions.
    auto tokens = std::make_shared<std::pair<engine::EventToken, engine::EventToken>>(0, 0);
    auto finish = [done, tokens](bool completed) {
        QMX::QRemoteConfigs::OnFetchComplete.Unsubscribe(tokens->first);
        QMX::QRemoteConfigs::OnFetchFail.Unsubscribe(tokens->second);
        done.Complete(completed);
    };
    // Both handlers are in place before Fetch, so an outcome reported during that call is not
    // missed.
    tokens->first = QMX::QRemoteConfigs::OnFetchComplete.Subscribe([finish] { finish(true); });
    tokens->second = QMX::QRemoteConfigs::OnFetchFail.Subscribe([finish] { finish(false); });
    QMX::QRemoteConfigs::Fetch();
    return done;
}

FirebaseManager::Completion<std::string> FirebaseManager::Initialize() {
    Completion<std::string> done;
    QMX::RoutineManager::StartRoutine(RunInitialize(done));
    return done;
}

engine::Routine FirebaseManager::RunInitialize(Completion<std::string> done) {
    // The waits hold pointers to these frame locals: a wait's predicate must not own a copy of one.
    Completion<bool> started, fetched;
    const engine::EventToken success = QMX::QInitFirebase::SubscribeInitializationSuccess([started] { started.Complete(true); });
    const engine::EventToken failure = QMX::QInitFirebase::SubscribeInitializationFailure([started] { started.Complete(false); });
    if (QMX::QInitFirebase::IsInitialized()) {
        started.Complete(true);
    } else {
        QMX::QInitFirebase::Init();
        co_await engine::WaitUntil([s = &started] { return s->IsCompleted(); });
    }
    // A failed start skips only the fetch; the configs are still applied and a group is still
    // reported.
    if (started.Result()) {
        fetched = FetchRemoteConfig();
        co_await engine::WaitUntil([f = &fetched] { return f->IsCompleted(); });
    }
    QMX::QRemoteConfigs::ApplyAllConfigs();
    std::string group = QMX::QRemoteConfigs::GetValue("ABTestGroupProvider");
    if (group.empty()) group = "default_default";
    Log::Print(Log::SOURCE::ABTesting, "Using AB test group: " + group);
    QMX::QInitFirebase::UnsubscribeInitializationSuccess(success);
    QMX::QInitFirebase::UnsubscribeInitializationFailure(failure);
    // Completing last means continuations run after the configs are applied and both handlers are
    // gone.
    done.Complete(group);
}
