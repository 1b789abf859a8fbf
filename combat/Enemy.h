#pragma once
// The actor of every ordinary enemy.
#include <optional>

#include "combat/Character.h"
#include "engine/InstanceRegistry.h"
#include "engine/Routine.h"

class CharacterStateController;
class EnemyBehaviour;
class RewardRandom;
class SFXConfig;

class Enemy : public Character {
    ENGINE_TYPE(Enemy, Character)
public:
    enum class ATTACKTYPE { Melee = 10, Ranged = 20 };
    enum class MOVEMENTTYPE { Ground = 10, Air = 20 };

    Enemy() { engine::InstanceRegistry<Enemy>::Add(this); }
    ~Enemy() override { engine::InstanceRegistry<Enemy>::Remove(this); }

    engine::Ref<EnemyBehaviour> m_behaviour;
    engine::Ref<CharacterStateController> States;
    engine::Ref<engine::Rigidbody> RB;
    bool CanBeTargetedAlways = false;
    engine::Ref<RewardRandom> m_rewardOnDeathTemplate;
    engine::Ref<RewardRandom> m_rewardOnDeath;
    engine::Ref<SFXConfig> m_deathSFX;
    float m_knockback = 0.f;
    engine::RoutineHandle m_freezeRoutine;

    // The behaviour component, looked up once.
    EnemyBehaviour* Behaviour();
    // The sheet values of the enemy's row, read at every call; an unknown text reads as 0.
    ATTACKTYPE AttackType() const;
    MOVEMENTTYPE MovementType() const;
    int ThreatLevel() const;

    // Health from the sheet, behaviour held off until the appear delay ends.
    void Initialize(::Team team, float initDelay) override;
    // Ignored while the behaviour is off; otherwise a copy with AddedDamage goes down the damage path.
    void ReceiveDamage(const AttackData& aData, bool forceDamage) override;
    void OnDeath() override;
    // The player's flat damage bonus against this enemy's kind.
    float AddedDamage() const;
    void Knockback(const engine::Vector3& dir, float multiplier);
    void OnFreeze(float time, float speedMul);
    // Puts the enemy on the ground, then on the nearest point of the navigation surface.
    void AlignToGround();
    void DeInitialize() { Initialized = false; }

    void Update() override;
    void OnDisable() override;

    static void Reflect(engine::TypeBuilder<Enemy>& t);

private:
    // Whether the body was authored to fall, read at the first initialisation, before the surface held it.
    std::optional<bool> m_fallsAuthored;

    engine::Routine AppearDelay(float delay);
    engine::Routine Freeze(float time, float speedMul);
};
