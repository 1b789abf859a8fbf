#pragma once
// Keyboard cheats of a run (debug runs only): kill, heal, loot, offers, win,
// fast time, the debug menu. No state: each key is read once per frame.
#include "engine/GameObject.h"
#include "engine/Reflection.h"

class Cheats : public engine::MonoBehaviour {
    ENGINE_TYPE(Cheats, engine::MonoBehaviour)
public:
    static constexpr float KillRadius = 20.f;
    static void Reflect(engine::TypeBuilder<Cheats>&) {}
    void Awake() override;
    void Update() override;
    // Every living enemy and boss with a collider within KillRadius of the hero dies.
    static void KillNearbyEnemies();
};
