#pragma once
// An enemy's sensing of the hero: attack and aggro ranges stretched by context,
// a vertical gap limit and a sight test by sphere cast.
#include <cstdint>

#include "engine/Math.h"
#include "engine/Reflection.h"

class CharacterStateController;
class EnemyBehaviour;

class EnemyRangeDetection : public engine::MonoBehaviour {
    ENGINE_TYPE(EnemyRangeDetection, engine::MonoBehaviour)
public:
    static constexpr float kMaxVerticalGap = 3.f;
    static constexpr float kSightRadius = 0.4f;

    engine::Ref<EnemyBehaviour> m_behaviour;
    engine::Ref<CharacterStateController> m_stateControl;
    uint32_t m_raycastLayer = 0;
    bool m_stretchAggroRange = true;
    bool m_stretchAttackRangeInBattleArena = false;
    float m_attackRange = 0.f;
    float m_currentAttackRange = 0.f;
    float m_aggroRange = 0.f;
    float m_currentAggroRange = 0.f;
    engine::Vector3 m_aimDirection{0.f};
    bool HasPlayerInAggroRange = false;
    bool HasPlayerInAttackRange = false;

    bool IsStationary() const { return m_aggroRange <= 0.f; }

    void Awake() override;
    void Update() override;
    // Recomputes the ranges in force from the arena binding and the hero's target.
    void UpdateRanges();
    // The sensing step of a behaviour.
    void DetectRange();
    // Sphere cast toward the hero; seen when the first hit is tagged "Player".
    bool CanSeePlayer();

    static void Reflect(engine::TypeBuilder<EnemyRangeDetection>& t);
};
