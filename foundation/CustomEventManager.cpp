/*
 * Fires events at once when the delay is zero or less, which needs no manager in the scene.
 * Otherwise the static entry points start a routine on the manager instance: DelayedEvent just
 * waits, while WatchedEvent also checks the character's state every frame.
 */
#include "foundation/CustomEventManager.h"

#include "combat/Character.h"
#include "combat/CharacterState.h"
#include "combat/CharacterStateController.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "foundation/CustomEvent.h"

ENGINE_REGISTER(CustomEventManager);

namespace {
// Null after logging, in which case the caller starts no routine and the event is lost.
CustomEventManager* ManagerFor(const char* what) {
    CustomEventManager* manager = CustomEventManager::Instance();
    if (!manager) engine::Debug::LogError(std::string("No CustomEventManager in the scene: delayed ") + what + " dropped");
    return manager;
}
}  // namespace

void CustomEventManager::DoEvent(engine::PersistentEvent& event, float delay) {
    if (delay <= 0.f) {
        event.Invoke();
        return;
    }
    // A copy: the owner of the event may be gone before it fires.
    if (CustomEventManager* manager = ManagerFor("event")) manager->StartRoutine(manager->DelayedEvent(event, delay));
}

engine::Routine CustomEventManager::DelayedEvent(engine::PersistentEvent event, float delay) {
    co_await engine::WaitForSeconds(delay);
    event.Invoke();
}

void CustomEventManager::DoCharacterEvent(CustomEvent_Character* e) {
    if (!e) return;
    // The immediate path does not look at the character's state; the required state matters only
    // during a wait.
    if (e->Delay <= 0.f) {
        e->m_event.Invoke();
        return;
    }
    if (CustomEventManager* manager = ManagerFor("character event"))
        manager->StartRoutine(manager->WatchedEvent(engine::Ref<CustomEvent_Character>(e)));
}

engine::Routine CustomEventManager::WatchedEvent(engine::Ref<CustomEvent_Character> e) {
    engine::Ref<CharacterStateController> states;
    if (Character* character = e->Character.get()) states = character->GetComponent<CharacterStateController>();
    // Delay and state are read before the first suspension, because the component may be gone by a
    // later frame.
    const float delay = e->Delay;
    const CharacterStateController::STATE required = e->m_requiredState;
    float timer = 0.f;
    bool perform = true;
    while (timer < delay) {
        CharacterStateController* controller = states.get();
        // One frame in the wrong state, or without a controller, cancels the event for good;
        // returning to the required state does not restore it.
        if (!controller || controller->GetStateEnum(controller->CurrentState.get()) != required) perform = false;
        // With a delay of 0.5 and frames of 0.2 s the timer goes 0.2, 0.4, 0.6: three checks, then
        // the event fires on the frame after the third.
        timer += engine::Time::deltaTime();
        co_await engine::NextFrame{};
    }
    // e is tested again since the component can be destroyed during the wait.
    if (perform && e) e->m_event.Invoke();
}
