/*
 * Keeps the authored clips and weapon entries of the hero's model beside its run-time state.
 * Initialize matches an entry to the equipped weapon and must run before the attack clip or
 * WeaponParams can be used. State is public but should be changed through SetState, because
 * writing it directly would neither play a clip nor raise StateChanged.
 */
#pragma once
// The hero's level model: states, clips, weapon parameters and hit feedback.
#include <string>
#include <vector>

#include "engine/Animation.h"
#include "engine/Event.h"
#include "engine/Physics.h"
#include "engine/Reflection.h"

class Attack_Player;
class VFX;
class ItemGearWeapon;

class Projectile;

class PlayerCharacterIngame : public engine::MonoBehaviour {
    ENGINE_TYPE(PlayerCharacterIngame, engine::MonoBehaviour)
public:
    enum class STATE { Idle = 0, Move = 1, Attack = 2, Die = 3 };

    struct StateChangedEventArgs {
        STATE NewState = STATE::Idle;
    };

    struct ClipData {
        ENGINE_RECORD(ClipData)
    public:
        engine::Ref<engine::AnimationClip> Clip;
        float Speed = 1.f;
        static void Reflect(engine::TypeBuilder<ClipData>& t);
    };

    struct VisualModel {
        ENGINE_RECORD(VisualModel)
    public:
        engine::Ref<engine::GameObject> Template;
        engine::Ref<engine::Transform> Parent;
        static void Reflect(engine::TypeBuilder<VisualModel>& t);
    };

    // What changes with the weapon: the attack clip, the spawn points and the objects shown on the
    // model.
    struct WeaponSpecificParams {
        ENGINE_RECORD(WeaponSpecificParams)
    public:
        engine::Ref<ItemGearWeapon> Weapon;
        engine::Ref<engine::AnimationClip> ClipAttack;
        engine::Ref<engine::Transform> ProjectileSpawnPos;
        engine::Ref<engine::Transform> ShootVFXPos;
        std::vector<VisualModel> Visuals;
        static void Reflect(engine::TypeBuilder<WeaponSpecificParams>& t);
    };

    struct Animator {
        ENGINE_RECORD(Animator)
    public:
        engine::Ref<engine::Animation> Animation;
        ClipData ClipIdle;
        ClipData ClipMove;
        ClipData ClipDie;
        // Set at run time from the matching entry; when nothing matches it keeps its earlier
        // value, and a null clip is simply not played.
        engine::Ref<engine::AnimationClip> ClipAttack;
        std::vector<WeaponSpecificParams> AttackParams;
        static void Reflect(engine::TypeBuilder<Animator>& t);
    };

    STATE State = STATE::Idle;
    // Index into m_animations.AttackParams; -1 when no entry matches the equipped weapon.
    int m_weaponParamsIndex = -1;
    Animator m_animations;
    engine::Ref<engine::Transform> m_pickableObjectPos;
    engine::Ref<engine::Collider> m_collider;
    engine::Ref<VFX> m_receiveDamageVFX;
    // Looked up among the children by Initialize; while it is null, OnAttack does nothing.
    engine::Ref<Attack_Player> m_attackSystem;
    // Raised after State has changed and the clip was requested, so a subscriber already sees the
    // new state.
    engine::Event<PlayerCharacterIngame*, const StateChangedEventArgs&> StateChanged;

    // Null while m_weaponParamsIndex is -1, so callers must check the result.
    const WeaponSpecificParams* WeaponParams() const;
    void Initialize();
    // The last AttackParams entry for the equipped weapon (index), or -1 with an error logged.
    int InitializeWeapon();
    void SetState(STATE state);
    void OnReceiveDamage();
    void OnAttack();
    void OnRevive() { SetState(STATE::Idle); }
    // The hero's own shots never collide with its model.
    void OnProjectileSpawned(Projectile* projectile);

    static void Reflect(engine::TypeBuilder<PlayerCharacterIngame>& t);

private:
    // Does nothing without an animation component or a clip, which lets a partly authored model
    // still change state.
    void PlayClip(engine::AnimationClip* clip, float speed);
};
