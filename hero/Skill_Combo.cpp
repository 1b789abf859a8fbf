/*
 * Counts shots of the allowed weapons and multiplies the damage packet of the one that completes a
 * combo, showing a text at the hero. A pause longer than m_timeToReset starts the count again.
 */
#include "hero/Skill_Combo.h"

#include <limits>

#include "combat/AttackData.h"
#include "economy/Item.h"
#include "economy/PlayerGear.h"
#include "engine/Time.h"
#include "hero/SkillWeapons.h"
#include "hero/PlayerIngame.h"
#include "ui/UI_DamageIndicator.h"
#include "ui/UI_HealthBar.h"
#include "ui/UI_DamageIndicatorManager.h"

void Skill_Combo::Reflect(engine::TypeBuilder<Skill_Combo>& t) {
    t.field("m_allowedWeapons", &Skill_Combo::m_allowedWeapons)
        .field("m_shotsBetween", &Skill_Combo::m_shotsBetween)
        .field("m_damageMultiplier", &Skill_Combo::m_damageMultiplier)
        .field("m_timeToReset", &Skill_Combo::m_timeToReset);
}

// With the largest float as last time, the first difference is far below zero and cannot count as
// a pause.
void Skill_Combo::Awake() { m_lastShotTime = std::numeric_limits<float>::max(); }

void Skill_Combo::Perform(AttackData& attackData, Destroyable*) {
    // Shots of other weapons neither count nor refresh the timer.
    if (!SkillWeapons::EquippedIsOneOf(m_allowedWeapons)) return;
    const float now = engine::Time::time();
    if (now - m_lastShotTime > m_timeToReset) m_shotNumber = 0;
    m_lastShotTime = now;
    // With m_shotsBetween at 2, shots one and two only count; the third is boosted and sets the
    // count back to 0.
    if (m_shotNumber < m_shotsBetween) {
        ++m_shotNumber;
        return;
    }
    attackData.Damage *= m_damageMultiplier;
    if (UI_DamageIndicatorManager* numbers = UI_DamageIndicatorManager::Instance())
        if (UI_DamageIndicator* text = numbers->GetNext())
            if (PlayerIngame* hero = PlayerIngame::Instance())
                text->ShowAtWorldPos(hero->transform()->position(), "COMBO", engine::Color::white());
    m_shotNumber = 0;
}
