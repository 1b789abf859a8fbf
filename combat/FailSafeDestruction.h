#pragma once
// Wears down an actor that nobody has damaged for a while, so a run cannot stall on it.
#include "combat/AttackData.h"
#include "engine/Event.h"
#include "engine/Reflection.h"

class Destroyable;

class FailSafeDestruction : public engine::MonoBehaviour {
    ENGINE_TYPE(FailSafeDestruction, engine::MonoBehaviour)
public:
    static constexpr float kTickInterval = 0.2f;
    static constexpr float kDamageFraction = 0.05f;

    float m_timeToDamage = 60.f;
    engine::Ref<Destroyable> m_destroyable;
    float m_idleTimer = 0.f;
    float m_damageTimer = 0.f;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void ResetTimer(const AttackData& aData);

    static void Reflect(engine::TypeBuilder<FailSafeDestruction>& t);

private:
    void Damage();
    engine::EventToken m_damageToken = 0;
};
