/*
 * Declares the hero as a Destroyable that ties together its level model, a movement strategy and a
 * target finder. The movement code and the finder look this component up on their own object and
 * read the hero's model through it, so its public references are shared state rather than private
 * detail. Other code reaches the hero through Instance(), which can return null.
 */
#pragma once
// The hero in a run: its level model, movement, state detection and own damage rules.
#include "combat/Destroyable.h"
#include "engine/Routine.h"

class LoopedSFX;
class PlayerCharacterIngame;
class PlayerIngameMovement;
class PlayerRangeDetection;
class Projectile;

class PlayerIngame : public Destroyable {
    ENGINE_TYPE(PlayerIngame, Destroyable)
public:
    static constexpr float kReviveGrace = 3.f;
    static constexpr float kHitCooldown = 0.5f;
    static constexpr float kLethalGuardHealth = 40.f;

    // The hero of the current scene, or null.
    static PlayerIngame* Instance() { return s_instance.get(); }
    static bool PlayerInitialized();

    // Its State steers other components: movement brakes the hero outside STATE::Move, and the
    // finder holds on to a reachable target during STATE::Attack.
    engine::Ref<PlayerCharacterIngame> CharacterController;
    engine::Ref<PlayerIngameMovement> m_movementController;
    engine::Ref<PlayerRangeDetection> Detection;
    engine::RoutineHandle m_stateDetectionSequence;
    engine::Ref<engine::Transform> m_contentParent;
    engine::Ref<engine::Rigidbody> RB;
    engine::Ref<engine::Transform> m_cameraLookAtNodeDefault;
    engine::Ref<engine::Transform> m_cameraLookAtBattleArena;
    float m_damageTimer = 0.f;
    float m_reviveTimer = 0.f;
    engine::Ref<LoopedSFX> m_walkSFX;

    engine::Transform* Carrynode() const;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Update() override;
    void FixedUpdate() override;

    using Destroyable::Initialize;
    // Declaring this overload alone would hide the base class's Initialize overloads from name
    // lookup; the using-declaration keeps them callable.
    void Initialize();
    void InstantiateCharacter();
    void Move(engine::Vector2 input);
    void Stop();
    void StopStateDetection();
    // Every hero projectile when it is armed.
    void OnProjectileSpawned(Projectile* projectile);
    void Attack();
    void OnLevelUp();

    void ReceiveDamage(const AttackData& aData, bool forceDamage) override;
    void Heal(float health) override;
    void OnDeath() override;
    void OnRevive() override;

    static void Reflect(engine::TypeBuilder<PlayerIngame>& t);

private:
    engine::Routine StateDetection();
    void CheckState();
    void FaceTarget();
    static inline engine::Ref<PlayerIngame> s_instance;
    engine::ScopedSubscription<> m_levelUp;
};
