#pragma once
// The hero's auto-targeting.
#include "combat/Character.h"
#include "engine/Reflection.h"

class PlayerRangeDetection : public engine::MonoBehaviour {
    ENGINE_TYPE(PlayerRangeDetection, engine::MonoBehaviour)
public:
    // The current target, or none.
    engine::Ref<Character> NearestCharacter;
};
