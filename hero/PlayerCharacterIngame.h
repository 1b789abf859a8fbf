#pragma once
// The hero's level model.
#include "engine/GameObject.h"
#include "engine/Reflection.h"

class PlayerCharacterIngame : public engine::MonoBehaviour {
    ENGINE_TYPE(PlayerCharacterIngame, engine::MonoBehaviour)
public:
    struct Animator {
        struct WeaponSpecificParams {
            // Where volleys leave.
            engine::Ref<engine::Transform> ProjectileSpawnPos;
        };
    };
    // Parameters of the equipped weapon, or none.
    const Animator::WeaponSpecificParams* WeaponParams = nullptr;
};
