/*
 * Declares an on-shoot skill that carries its shot count and last shot time from one volley to the
 * next.
 */
#pragma once
// Every few shots of an allowed weapon deal extra damage.
#include <vector>

#include "hero/Skill.h"

class ItemGearWeapon;

class Skill_Combo : public OnShootSkill {
    ENGINE_TYPE(Skill_Combo, OnShootSkill)
public:
    std::vector<engine::Ref<ItemGearWeapon>> m_allowedWeapons;
    int m_shotsBetween = 2;
    float m_damageMultiplier = 2.f;
    // Longest pause between two shots, in seconds of engine time, that keeps the count.
    float m_timeToReset = 2.f;
    int m_shotNumber = 0;
    float m_lastShotTime = 0.f;

    void Awake() override;
    void Perform(AttackData& attackData, Destroyable* target) override;
    static void Reflect(engine::TypeBuilder<Skill_Combo>& t);
};
