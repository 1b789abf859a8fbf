#pragma once
// Fires authored events, at once or after a delay; pending events are routines
// of the scene's manager and die with it.
#include "engine/PersistentEvent.h"
#include "engine/Reflection.h"
#include "engine/Routine.h"
#include "foundation/SingletonBehaviour.h"

class CustomEvent_Character;

class CustomEventManager : public SingletonBehaviour<CustomEventManager> {
    ENGINE_TYPE(CustomEventManager, engine::MonoBehaviour)
public:
    // At once when delay <= 0, else after delay seconds of game time.
    static void DoEvent(engine::PersistentEvent& event, float delay);
    // At once when its Delay <= 0, else after Delay, only if its character stayed in the required state.
    static void DoCharacterEvent(CustomEvent_Character* e);

    static void Reflect(engine::TypeBuilder<CustomEventManager>&) {}

private:
    engine::Routine DelayedEvent(engine::PersistentEvent event, float delay);
    engine::Routine WatchedEvent(engine::Ref<CustomEvent_Character> e);
};
