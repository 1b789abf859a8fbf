#pragma once
// The hero in a run.
#include "engine/Reflection.h"
#include "foundation/SingletonBehaviour.h"
#include "hero/PlayerRangeDetection.h"

class Projectile;

class PlayerIngame : public SingletonBehaviour<PlayerIngame> {
    ENGINE_TYPE(PlayerIngame, engine::MonoBehaviour)
public:
    engine::Ref<PlayerRangeDetection> Detection;

    void Initialize();
    // The level model ignores collisions with the armed hero projectile.
    void OnProjectileSpawned(Projectile* projectile);
};
