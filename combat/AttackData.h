#pragma once
// The damage packet handed from a dealer to the receivers of a hit. A value
// type: receivers work on their own copy, senders may reuse one packet.
#include "combat/DamageElement.h"
#include "combat/DamageSourceType.h"
#include "combat/HitType.h"
#include "combat/Team.h"

class Destroyable;

class AttackData {
public:
    ::Team Team = ::Team::Ally;
    float Damage = 0.f;
    HitType Type = static_cast<HitType>(0);
    DamageElement Element = DamageElement::Neutral;
    ::DamageSourceType DamageSourceType = static_cast<::DamageSourceType>(0);
    float m_critChance = 0.f;

    // Every field zero; the caller fills them.
    AttackData() = default;
    // Stores the fields, rolls the critical hit, applies the enemy damage multiplier.
    AttackData(::Team team, float damage, HitType type, ::DamageSourceType damageSourceType, float critChance,
               DamageElement element);

    // A packet of the side opposite to the target's.
    static AttackData GetData(const Destroyable& target, float damage, float critChance,
                              ::DamageSourceType damageSourceType);
    static AttackData GetData(::Team team, float damage, float critChance, ::DamageSourceType damageSourceType);
    static AttackData GetData(::Team team, float damage, float critChance, ::DamageSourceType damageSourceType,
                              DamageElement element);

    // Shallow copy of all six fields.
    AttackData Clone() const { return *this; }

    void InitializeCrit();
    void InitializeHeadshot();
    // A critical or headshot type goes back to Default, then both rolls run again.
    void ReinitializeCritAndHeadshot();
};
