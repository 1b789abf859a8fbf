/*
 * Declares the attacks a boss can run: a base component with hooks for starting and for the boss's
 * death, and seven kinds built on it. Attack is a plain call, while work that spans frames sits in
 * private engine routines. What must outlast the call, such as routine handles, shots in flight,
 * spawned enemies or an active flag, is kept in members where later calls can reach it. Each kind
 * also has a Reflect hook for its tunable values.
 */
#pragma once
// The attacks a quest boss starts from its phase events.
#include <cstdint>
#include <vector>

#include "combat/DamageSourceType.h"
#include "engine/AnimationCurve.h"
#include "engine/Math.h"
#include "engine/Reflection.h"
#include "engine/Routine.h"

// Names are enough here because the classes below hold these types only through pointers,
// references and handles; code that uses their members must include the full headers.
class Attack;
class Destroyable;
class Enemy;
class Projectile;
class QuestArena;
class QuestBoss;
class VFX;

// Both hooks are empty rather than pure, so a kind overrides only what it needs.
class BossAttack : public engine::MonoBehaviour {
    ENGINE_TYPE(BossAttack, engine::MonoBehaviour)
public:
    ::DamageSourceType DamageSourceType = ::DamageSourceType::Generic;
    engine::Ref<QuestBoss> Boss;

    virtual void Initialize(QuestBoss* boss);
    // One use; a second call while one runs starts another.
    virtual void Attack() {}
    // MoveTo and Shoot leave this empty version in place; a kind that keeps shots, minions or
    // handles in members overrides it.
    virtual void OnDeath() {}

    static void Reflect(engine::TypeBuilder<BossAttack>& t);

protected:
    bool BossAlive() const;
};

// A projectile taken from the pool, with the flight it was armed for.
struct BossShot {
    // A pooled object can be armed again after this shot has ended, so the reference alone cannot
    // tell the two flights apart; the number beside it can.
    engine::Ref<Projectile> projectile;
    uint32_t flight = 0;
    // False once it hit something and went back to the pool.
    bool Exists() const;
};

class BossAttack_MoveTo : public BossAttack {
    ENGINE_TYPE(BossAttack_MoveTo, BossAttack)
public:
    static constexpr float kTurnTime = 0.3f;

    std::vector<engine::Ref<engine::Transform>> m_positionNodes;
    // Lives on the component, not in the routine, so its value carries over from one use to the
    // next. As an index into the nodes, even the initial 0 is valid only when the list is not
    // empty.
    int m_posIndex = 0;
    float m_moveTime = 1.f;

    void Attack() override;
    static void Reflect(engine::TypeBuilder<BossAttack_MoveTo>& t);

private:
    engine::Routine Move();
};

class BossAttack_PredictedProjectiles : public BossAttack {
    ENGINE_TYPE(BossAttack_PredictedProjectiles, BossAttack)
public:
    // Bundles what one shot needs for its whole flight, so that several shots can run side by side
    // without sharing positions.
    struct PredictedData {
        BossShot Projectile;
        engine::Vector3 StartPos{0.f};
        engine::Vector3 EndPos{0.f};
        engine::Vector3 PrevPos{0.f};
    };
    static constexpr float kLandShakePower = 0.1f;
    static constexpr float kLandShakeTime = 0.3f;

    float m_flyTime = 1.f;
    float m_height = 0.f;
    engine::AnimationCurve m_heightCurve;
    float m_damage = 0.f;
    float m_summonTime = 0.f;
    int m_projectileCount = 1;
    float m_spawnInterval = 0.f;
    engine::Vector3 m_spawnArea{0.f};
    engine::Vector3 m_destinationAreaPivot{0.f};
    engine::Vector3 m_destinationArea{0.f};
    std::vector<engine::Ref<::Projectile>> m_projectileTemplates;
    engine::Ref<engine::GameObject> m_summonFXTemplate;
    engine::Ref<engine::GameObject> m_predictionFXTemplate;
    engine::Ref<engine::GameObject> m_hitFXTemplate;
    // A projectile is an object apart from the routine that moves it, so shots and routine handles
    // are tracked in separate lists.
    std::vector<BossShot> m_projectiles;
    engine::RoutineHandle m_sequence;
    std::vector<engine::RoutineHandle> m_projectileSequences;

    void Attack() override;
    void OnDeath() override;
    static void Reflect(engine::TypeBuilder<BossAttack_PredictedProjectiles>& t);

private:
    engine::Routine Volley();
    // The data is taken by value because a coroutine keeps its parameters in its own frame; a
    // reference to a caller's local would dangle after the first suspension.
    engine::Routine Shot(PredictedData data);
};

class BossAttack_RushToPlayer : public BossAttack {
    ENGINE_TYPE(BossAttack_RushToPlayer, BossAttack)
public:
    static constexpr float kTurnTime = 0.3f;
    static constexpr float kReturnTurnTime = 0.1f;
    static constexpr float kPause = 2.f;

    float m_damage = 0.f;
    float m_damageRadius = 1.f;
    float m_duration = 1.f;
    float m_jumpHeight = 0.f;
    engine::AnimationCurve m_jumpCurve;
    bool m_disableTargetingDuringRush = true;
    bool m_faceRushDirection = true;
    engine::Ref<engine::GameObject> m_predictionFXTemplate;
    engine::Ref<engine::GameObject> m_predictionIndicator;
    engine::RoutineHandle m_sequence;
    // The damage loop is a routine of its own beside the movement, with its own handle, so either
    // one can be stopped separately.
    engine::RoutineHandle m_damageSequence;
    bool m_active = false;

    void Attack() override;
    void OnDeath() override;
    static void Reflect(engine::TypeBuilder<BossAttack_RushToPlayer>& t);

private:
    engine::Routine Rush();
    engine::Routine DamageLoop();
    engine::Routine Turn(engine::Quaternion from, engine::Quaternion to, float time);
    // Both end points are parameters, so the same routine can serve a run in either direction.
    engine::Routine Leg(engine::Vector3 from, engine::Vector3 to);
    void SetBossTargetable(bool targetable);
    // A list, because more than one turn may have been started during a single rush.
    std::vector<engine::RoutineHandle> m_turns;
};

class BossAttack_Shoot : public BossAttack {
    ENGINE_TYPE(BossAttack_Shoot, BossAttack)
public:
    // The global qualifier is needed: inside this class plain Attack names the method, which hides
    // the component type.
    engine::Ref<::Attack> m_attack;

    void Attack() override;
    static void Reflect(engine::TypeBuilder<BossAttack_Shoot>& t);
};

// Unlike the predicted volley, this kind stores no routine handle; the shot list and the active
// flag are its state between calls.
class BossAttack_ShootToArea : public BossAttack {
    ENGINE_TYPE(BossAttack_ShootToArea, BossAttack)
public:
    std::vector<BossShot> m_projectiles;
    engine::Ref<engine::Transform> m_projectileOrigin;
    float m_damage = 0.f;
    engine::Ref<Projectile> m_projectileTemplate;
    engine::Ref<VFX> m_predictionVFX;
    int m_projectileCount = 1;
    float m_areaRadius = 1.f;
    float m_flyTime = 1.f;
    engine::AnimationCurve m_flyCurve;
    float m_height = 0.f;
    bool m_active = false;

    void Attack() override;
    void OnDeath() override;
    static void Reflect(engine::TypeBuilder<BossAttack_ShootToArea>& t);

private:
    engine::Routine Shot();
};

class BossAttack_SpawnEnemies : public BossAttack {
    ENGINE_TYPE(BossAttack_SpawnEnemies, BossAttack)
public:
    // The numbers are explicit, so reordering the names does not change the stored values.
    enum class SpawnStyle { SequencedSingle = 0, AllAtOnce = 1, RandomizedSingle = 2 };
    static constexpr float kMinionInitDelay = 0.5f;

    engine::Ref<Enemy> m_enemyTemplate;
    SpawnStyle m_spawnStyle = SpawnStyle::SequencedSingle;
    engine::Ref<engine::GameObject> m_spawnFXTemplate;
    float m_spawnTime = 0.f;
    float m_enemyInitTime = 0.f;
    int m_maxEnemyCountAtOnce = 5;
    std::vector<engine::Ref<engine::Transform>> m_spawnNodes;
    int m_spawnIndex = 0;
    std::vector<engine::Ref<Enemy>> m_enemies;
    std::vector<engine::RoutineHandle> m_spawnSequences;
    engine::Ref<::QuestArena> m_questArena;
    bool m_active = false;

    void Start() override;
    void Attack() override;
    void OnDeath() override;
    static void Reflect(engine::TypeBuilder<BossAttack_SpawnEnemies>& t);

private:
    void Summon(const engine::Transform* node);
    // Takes a position, not the node, so the spawn point is fixed when the routine starts, even if
    // the node moves afterwards.
    engine::Routine SummonRoutine(engine::Vector3 at);
    void OnMinionDied(Destroyable* minion);
};

class BossAttack_StraightProjectiles : public BossAttack {
    ENGINE_TYPE(BossAttack_StraightProjectiles, BossAttack)
public:
    // Separate from the enum of the same name in the enemy spawner: 0 means Random here but
    // SequencedSingle there, so raw numbers cannot be carried across.
    enum class SpawnStyle { Random = 0, Even = 1 };

    float m_damage = 0.f;
    float m_summonTime = 0.f;
    int m_projectileCount = 1;
    float m_spawnInterval = 0.f;
    SpawnStyle m_spawnStyle = SpawnStyle::Random;
    engine::Vector3 m_spawnArea{0.f};
    std::vector<engine::Ref<Projectile>> m_projectileTemplates;
    std::vector<BossShot> m_projectiles;
    engine::Ref<engine::GameObject> m_summonFXTemplate;
    engine::RoutineHandle m_sequence;
    std::vector<engine::RoutineHandle> m_projectileSequences;

    // The spawn points of one row, in firing order.
    std::vector<engine::Vector3> RowPositions() const;
    void Attack() override;
    void OnDeath() override;
    static void Reflect(engine::TypeBuilder<BossAttack_StraightProjectiles>& t);

private:
    engine::Routine Row();
    // As with the predicted shot, the start point is copied into the routine's frame.
    engine::Routine Shot(engine::Vector3 at);
};
