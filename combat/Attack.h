#pragma once
// Base of the attack primitives a character's attack state performs: damage and
// source type from the owner's Enemies row.
#include <string>

#include "combat/DamageSourceType.h"
#include "combat/Team.h"
#include "engine/Math.h"
#include "engine/Reflection.h"

class Character;
class Destroyable;

class Attack : public engine::MonoBehaviour {
    ENGINE_TYPE(Attack, engine::MonoBehaviour)
public:
    std::string m_dataKeyDamage = "AttackPrimary";
    std::string m_dataKeyDamageType = "AttackType";
    engine::Ref<::Character> Character;
    float Damage = 0.f;
    ::DamageSourceType DamageSourceType = static_cast<::DamageSourceType>(0);
    bool m_overrideDestroyableDamageType = false;
    ::DamageSourceType m_damageSourceTypeOverride = static_cast<::DamageSourceType>(0);

    // Attack for a side, without a target.
    virtual void Perform(Team team);
    // Attack a target along an aim direction, for the side opposite to the target's.
    virtual void Perform(Destroyable* target, const engine::Vector3& dir);
    virtual void Perform(engine::Transform* spawnPos);
    virtual void StopAttackSequence();

    void Start() override;
    // Reads damage and source type for the owner found in the parent chain.
    void SetUp();
    // "Melee", "Ranged", "Environmental"; any other text reads as Ranged.
    static ::DamageSourceType ParseSourceType(const std::string& text);

    static void Reflect(engine::TypeBuilder<Attack>& t);
};
