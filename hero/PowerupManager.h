#pragma once
// The run's carried power-up: picked by touch, fired by a tap.
#include "engine/Event.h"
#include "engine/Reflection.h"
#include "foundation/SingletonBehaviour.h"

class Powerup;

class PowerupManager : public SingletonBehaviour<PowerupManager> {
    ENGINE_TYPE(PowerupManager, engine::MonoBehaviour)
public:
    engine::Ref<Powerup> CurrentPowerup;
    engine::Ref<engine::GameObject> m_carryObject;

    void OnEnable() override;
    void OnDisable() override;

    void OnObjectPicked(Powerup* pickable);
    // Fires the carried power-up unless a popup stack is busy.
    void UsePowerup();
    void InstantiateCarryObject(const engine::GameObject* carryTemplate);

    static void Reflect(engine::TypeBuilder<PowerupManager>&) {}

private:
    engine::ScopedSubscription<> m_click;
};
