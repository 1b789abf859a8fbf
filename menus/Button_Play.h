#pragma once
// The adventure page's play button: one energy through the spending operation
// starts a run of the current world and level; without enough energy the
// energy refill offer opens. After a start-up without a valid backend
// initialisation the run starts without paying.
#include "engine/Reflection.h"

class Button_Play : public engine::MonoBehaviour {
    ENGINE_TYPE(Button_Play, engine::MonoBehaviour)
public:
    static void Reflect(engine::TypeBuilder<Button_Play>& t);
    void OnPress();
};
