// The skill kinds whose code is a stat line per point, and the registration of every kind.
#include "combat/Destroyable.h"
#include "economy/Attributes.h"
#include "hero/PlayerIngame.h"
#include "hero/Skill_AttackBoost.h"
#include "hero/Skill_AttackSpeedBoost.h"
#include "hero/Skill_BlastRadius.h"
#include "hero/Skill_Combo.h"
#include "hero/Skill_Confidence.h"
#include "hero/Skill_ConfidenceHealer.h"
#include "hero/Skill_CritMaster.h"
#include "hero/Skill_DeathBomb.h"
#include "hero/Skill_DiagonalProjectiles.h"
#include "hero/Skill_FastLevelUp.h"
#include "hero/Skill_Greed.h"
#include "hero/Skill_Haste.h"
#include "hero/Skill_Headshot.h"
#include "hero/Skill_HealthBoost.h"
#include "hero/Skill_LiveTwice.h"
#include "hero/Skill_Looter.h"
#include "hero/Skill_Multiprojectile.h"
#include "hero/Skill_Multishot.h"
#include "hero/Skill_OrbitingProjectiles.h"
#include "hero/Skill_ParallelProjectiles.h"
#include "hero/Skill_Piercing.h"
#include "hero/Skill_Ricochet.h"
#include "hero/Skill_Ricochet_Spread.h"
#include "hero/Skill_StaffCharge.h"

using AttrType = Attributes::AttrType;

// SpeedAddition starts at 0, so without an authored value each point adds nothing to the stat.
void Skill_AttackSpeedBoost::Reflect(engine::TypeBuilder<Skill_AttackSpeedBoost>& t) {
    t.field("SpeedAddition", &Skill_AttackSpeedBoost::SpeedAddition);
}
// SkillManager::AddSkill calls this once per point, so the amount passed is that of one point and
// must not be multiplied by the owned quantity: at 15, three points make three calls and 45 in
// total.
void Skill_AttackSpeedBoost::AddPassiveAttributes() { Attributes::AddAttribute(AttrType::AttackSpeedPercent, SpeedAddition); }

// This kind does not override AddPassiveAttributes, so adding a point runs the empty base method
// and only raises the owned quantity.
void Skill_AttackBoost::Reflect(engine::TypeBuilder<Skill_AttackBoost>& t) {
    t.field("DamageAddition", &Skill_AttackBoost::DamageAddition);
}
// SkillManager::OnEnemyKilled uses Radius as it stands, so further points do not widen the blast.
void Skill_DeathBomb::Reflect(engine::TypeBuilder<Skill_DeathBomb>& t) { t.field("Radius", &Skill_DeathBomb::Radius); }
void Skill_Haste::Reflect(engine::TypeBuilder<Skill_Haste>& t) { t.field("SpeedAddition", &Skill_Haste::SpeedAddition); }
void Skill_Headshot::Reflect(engine::TypeBuilder<Skill_Headshot>& t) {
    t.field("HeadshotChance", &Skill_Headshot::HeadshotChance);
}

void Skill_FastLevelUp::Reflect(engine::TypeBuilder<Skill_FastLevelUp>& t) {
    t.field("m_xpBoostPercent", &Skill_FastLevelUp::m_xpBoostPercent);
}
void Skill_FastLevelUp::AddPassiveAttributes() { Attributes::AddAttribute(AttrType::XpBoostPercent, m_xpBoostPercent); }

// CoinDropAddition is a class constant and so has no reflected field; two points pass in 200.
void Skill_Greed::AddPassiveAttributes() { Attributes::AddAttribute(AttrType::CoinDropPercent, CoinDropAddition); }

// Acts on the living hero as well as on the numbers: without a hero the point gives neither health
// nor heal, and nothing here makes up for it later.
void Skill_HealthBoost::AddPassiveAttributes() {
    PlayerIngame* hero = PlayerIngame::Instance();
    if (!hero) return;
    // The share is taken of the MaxHP stat, not of the hero's own MaxHealth: with MaxHP at 200,
    // one point passes in 50.
    hero->AddMaxHealth(Attributes::MaxHP * MaxHPAdditionPercent / 100.f);
    // Comes after the raise because it reads the hero's MaxHealth afresh; if that is now 250, the
    // heal is 87.5.
    hero->Heal(hero->MaxHealth * HealPercent / 100.f);
}

ENGINE_REGISTER(Skill_AttackBoost);
ENGINE_REGISTER(Skill_AttackSpeedBoost);
ENGINE_REGISTER(Skill_BlastRadius);
ENGINE_REGISTER(Skill_Combo);
ENGINE_REGISTER(Skill_Confidence);
ENGINE_REGISTER(Skill_ConfidenceHealer);
ENGINE_REGISTER(Skill_CritMaster);
ENGINE_REGISTER(Skill_DeathBomb);
ENGINE_REGISTER(Skill_DiagonalProjectiles);
ENGINE_REGISTER(Skill_FastLevelUp);
ENGINE_REGISTER(Skill_Greed);
ENGINE_REGISTER(Skill_Haste);
ENGINE_REGISTER(Skill_Headshot);
ENGINE_REGISTER(Skill_HealthBoost);
ENGINE_REGISTER(Skill_LiveTwice);
ENGINE_REGISTER(Skill_Looter);
ENGINE_REGISTER(Skill_Multiprojectile);
ENGINE_REGISTER(Skill_Multishot);
ENGINE_REGISTER(Skill_OrbitingProjectiles);
ENGINE_REGISTER(Skill_ParallelProjectiles);
ENGINE_REGISTER(Skill_Piercing);
ENGINE_REGISTER(Skill_Ricochet);
ENGINE_REGISTER(Skill_Ricochet_Spread);
ENGINE_REGISTER(Skill_StaffCharge);
