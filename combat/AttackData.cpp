/*
 * Builds the record of one hit: its team, damage, element and hit type. The GetData overloads all
 * end in the constructor, which rolls for a critical hit and scales enemy damage. Headshots are
 * rolled only by ReinitializeCritAndHeadshot or a direct call to InitializeHeadshot.
 */
#include "combat/AttackData.h"

#include "combat/Destroyable.h"
#include "economy/Attributes.h"
#include "foundation/RandomUtils.h"
#include "hero/SkillManager.h"
#include "hero/Skill_Headshot.h"
#include "hero/Skill_Multishot.h"
#include "levels/DifficultyManager.h"

AttackData::AttackData(::Team team, float damage, HitType type, ::DamageSourceType damageSourceType,
                       float critChance, DamageElement element)
    : Team(team), Type(type), Element(element), DamageSourceType(damageSourceType), m_critChance(critChance) {
    // A successful roll replaces the type passed in. It changes only Type; Damage gets no critical
    // bonus here.
    InitializeCrit();
    if (team == ::Team::Enemy) damage *= DifficultyManager::DifficultyMultiplierDamage();
    Damage = damage;
}

AttackData AttackData::GetData(const Destroyable& target, float damage, float critChance,
                               ::DamageSourceType damageSourceType) {
    // The target's opposite team is taken as the attacker, so a hit on a player-side target gets
    // the enemy difficulty scaling.
    return GetData(OppositeTeam(target.Team), damage, critChance, damageSourceType);
}

AttackData AttackData::GetData(::Team team, float damage, float critChance, ::DamageSourceType damageSourceType) {
    return AttackData(team, damage, HitType::Default, damageSourceType, critChance, DamageElement::Neutral);
}

AttackData AttackData::GetData(::Team team, float damage, float critChance, ::DamageSourceType damageSourceType,
                               DamageElement element) {
    AttackData data = GetData(team, damage, critChance, damageSourceType);
    data.Element = element;
    return data;
}

void AttackData::InitializeCrit() {
    if (RandomUtils::Range(0.f, 1.f) <= m_critChance) Type = HitType::Critical;
}

void AttackData::InitializeHeadshot() {
    const float r = RandomUtils::Range(0.f, 1.f);
    const float h = SkillManager::GetPlayerSkillTotal(&Skill_Headshot::HeadshotChance) / 100.f;
    float p = 0.f;
    if (h > 0.f) {
        // A total of 30 with one Multishot and an attack speed of 1.5 gives 0.3 / 2 / 1.5 = 0.1,
        // so more or faster shots don't raise the rate of headshots.
        p = h / (SkillManager::GetPlayerSkillCount<Skill_Multishot>() + 1);
        // A non-positive attack speed would make every shot a headshot.
        if (Attributes::AttackSpeed > 0.f) p /= Attributes::AttackSpeed;
    }
    if (r <= p) Type = HitType::Headshot;
}

void AttackData::ReinitializeCritAndHeadshot() {
    // Clears the earlier outcome so that failed rolls end as Default; other types are kept unless
    // a roll succeeds. The headshot roll comes second and so wins over a critical.
    if (Type == HitType::Critical || Type == HitType::Headshot) Type = HitType::Default;
    InitializeCrit();
    InitializeHeadshot();
}
