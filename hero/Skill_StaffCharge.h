#pragma once
// Staff volleys build a charge that may release a blast around the hero.
#include <vector>

#include "hero/Skill.h"

class ItemGearWeapon;

class Skill_StaffCharge : public OnShootSkill {
    ENGINE_TYPE(Skill_StaffCharge, OnShootSkill)
public:
    // The charge in percent, kept on the hero's object.
    class ChargeData : public engine::MonoBehaviour {
        ENGINE_TYPE(ChargeData, engine::MonoBehaviour)
    public:
        float Charge = 0.f;
    };

    std::vector<engine::Ref<ItemGearWeapon>> m_allowedWeapons;
    engine::Ref<engine::GameObject> m_blastTemplate;
    float m_radius = 3.f;
    float m_chanceIncreasePerAttack = 5.f;
    float m_defaultBlastChance = 10.f;
    float m_blastDamagePercentage = 50.f;
    engine::Ref<ChargeData> m_chargeData;

    void Perform(AttackData& attackData, Destroyable* target) override;
    static void Reflect(engine::TypeBuilder<Skill_StaffCharge>& t);
};
