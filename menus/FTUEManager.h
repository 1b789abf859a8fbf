#pragma once
// The first-time guidance of the menu scene: one sequence of taps at a time.
#include "engine/Reflection.h"
#include "foundation/SingletonBehaviour.h"

class FTUEManager : public SingletonBehaviour<FTUEManager> {
    ENGINE_TYPE(FTUEManager, engine::MonoBehaviour)
public:
    static void Reflect(engine::TypeBuilder<FTUEManager>&) {}
    // Chooses and starts a sequence whose conditions hold.
    void PollSequences();
};
