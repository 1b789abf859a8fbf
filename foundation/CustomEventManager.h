#pragma once
// Fires authored events, at once or after a delay.
#include "engine/PersistentEvent.h"

class CustomEventManager {
public:
    static void DoEvent(engine::PersistentEvent& event, float delay);
};
