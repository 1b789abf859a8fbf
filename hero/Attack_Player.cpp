/*
 * Turns an attack into timed volleys of projectiles. Perform takes the skill counts, crit chance
 * and boost once, sets the spawners' spread, plays the weapon's sound and starts Sequence, which
 * calls Volley with a wait after each. Those values stay fixed for the sequence, while damage,
 * weapon, aim and spawn point are read again for each volley. The three spawners receive the same
 * packet and direction but separate projectile counts.
 */
#include "hero/Attack_Player.h"

#include "combat/AttackData.h"
#include "combat/Destroyable.h"
#include "economy/Attributes.h"
#include "economy/Item.h"
#include "economy/PlayerGear.h"
#include "foundation/SFXConfig.h"
#include "hero/Skill.h"
#include "hero/PlayerCharacterIngame.h"
#include "hero/Projectile.h"
#include "hero/ProjectileSpawner.h"
#include "hero/SkillManager.h"
#include "hero/Skill_AttackBoost.h"
#include "hero/Skill_CritMaster.h"
#include "hero/Skill_DiagonalProjectiles.h"
#include "hero/Skill_Multiprojectile.h"
#include "hero/Skill_Multishot.h"
#include "hero/Skill_ParallelProjectiles.h"

using namespace engine;

void Attack_Player::Reflect(TypeBuilder<Attack_Player>& t) {
    t.field("m_projectileSpawnerSideBySide", &Attack_Player::m_projectileSpawnerSideBySide)
        .field("m_projectileSpawnerDiagonal", &Attack_Player::m_projectileSpawnerDiagonal)
        .field("m_projectileSpawnerParallel", &Attack_Player::m_projectileSpawnerParallel)
        .field("m_spawnInterval", &Attack_Player::m_spawnInterval);
}
ENGINE_REGISTER(Attack_Player);

namespace {
// Null when there is no weapon, no projectile object or no Projectile component on it; both
// callers handle that.
const Projectile* WeaponProjectile() {
    const ItemGearWeapon* weapon = PlayerGear::EquippedWeapon.get();
    const GameObject* g = weapon ? weapon->Projectile() : nullptr;
    return g ? g->GetComponent<Projectile>() : nullptr;
}
}  // namespace

float Attack_Player::ProjectileDamage(int multishotCount, int straightProjectileCount, float damage, float attackBoost) {
    const float mn = static_cast<float>(multishotCount + straightProjectileCount);
    if (mn <= 0.f) return damage * (1.f + attackBoost);
    return (mn * 0.35f + 0.65f) / mn * damage * (1.f + attackBoost);
}

Attack_Player::SequenceValues Attack_Player::ReadSequenceValues(const Destroyable& target) {
    SequenceValues v;
    v.allowHeadshot = target.m_allowHeadshot;
    v.multishotCount = SkillManager::GetPlayerSkillCount<Skill_Multishot>();
    // The plain shot counts as one, so a hero without the skill still fires straight.
    v.straightProjectileCount = SkillManager::GetPlayerSkillCount<Skill_Multiprojectile>() + 1;
    v.diagonalProjectileCount = SkillManager::GetPlayerSkillCount<Skill_DiagonalProjectiles>();
    v.parallelProjectileCount = SkillManager::GetPlayerSkillCount<Skill_ParallelProjectiles>();
    // The sum is in percent and the division makes it a fraction, so 25 becomes 0.25.
    v.critChance = (Skill_CritMaster::CritChanceAddition *
                        static_cast<float>(SkillManager::GetPlayerSkillCount<Skill_CritMaster>()) +
                    Attributes::CritChance) /
                   100.f;
    v.attackBoost = SkillManager::GetPlayerSkillTotal(&Skill_AttackBoost::DamageAddition) / 100.f;
    return v;
}

// The direction is ignored, since Volley aims afresh from the spawn point to the target.
void Attack_Player::Perform(Destroyable* target, const Vector3&) { Perform(target); }

void Attack_Player::Perform(Destroyable* target) {
    if (!target) return;
    Perform(target, ReadSequenceValues(*target));
}

void Attack_Player::Perform(Destroyable* target, const SequenceValues& values) {
    if (!target) return;
    // Accuracy 1 gives no spread, and 0.9 gives 9 degrees.
    const float inaccuracy = (1.f - Attributes::ShotAccuracy) * 90.f;
    for (ProjectileSpawner* s : {m_projectileSpawnerSideBySide.get(), m_projectileSpawnerDiagonal.get(),
                                 m_projectileSpawnerParallel.get()})
        if (s) s->MaxInaccuracyDegrees = inaccuracy;
    if (const Projectile* p = WeaponProjectile())
        if (SFXConfig* sfx = p->m_attackSFX.get()) sfx->Play();
    // Starting doesn't stop a sequence already running; the handle now names the new one.
    m_attackSequence = StartRoutine(Sequence(target, values));
}

void Attack_Player::StopAttackSequence() {
    if (m_attackSequence) StopRoutine(m_attackSequence);
}

// Null if the model, its weapon parameters or the node is absent, in which case Sequence fires
// nothing more.
Transform* Attack_Player::SpawnNode() const {
    const auto* model = GetComponentInParent<PlayerCharacterIngame>(true);
    const auto* params = model ? model->WeaponParams() : nullptr;
    return params ? params->ProjectileSpawnPos.get() : nullptr;
}

void Attack_Player::Volley(Destroyable& target, const SequenceValues& v, Transform& node) {
    const Vector3 dir = Vec3::Normalized(target.HitTarget() - node.position());
    const float damage = ProjectileDamage(v.multishotCount, v.straightProjectileCount, Attributes::Damage, v.attackBoost);
    AttackData packet = AttackData::GetData(::Team::Ally, damage, v.critChance, DamageSourceType::Ranged);
    const ItemGearWeapon* weapon = PlayerGear::EquippedWeapon.get();
    if (weapon) packet.Element = weapon->Element;
    if (v.allowHeadshot) packet.InitializeHeadshot();
    // Skills are given the packet before the spawners are. The size is read again on each turn, so
    // a list that changes during Perform isn't run past its end.
    if (SkillManager* skills = SkillManager::Instance())
        for (size_t i = 0; i < skills->OnShootSkills.size(); ++i)
            if (OnShootSkill* s = skills->OnShootSkills[i]) s->Perform(packet, &target);
    // Without a projectile nothing is spawned, though the on-shoot skills have already run.
    const Projectile* tmpl = WeaponProjectile();
    if (!tmpl) return;
    if (ProjectileSpawner* s = m_projectileSpawnerSideBySide.get())
        s->SpawnDirectionalProjectiles(tmpl, dir, packet, v.straightProjectileCount, &node);
    if (ProjectileSpawner* s = m_projectileSpawnerDiagonal.get())
        s->SpawnDirectionalProjectiles(tmpl, dir, packet, v.diagonalProjectileCount, &node);
    if (ProjectileSpawner* s = m_projectileSpawnerParallel.get())
        s->SpawnDirectionalProjectiles(tmpl, dir, packet, v.parallelProjectileCount, &node);
}

Routine Attack_Player::Sequence(Ref<Destroyable> target, SequenceValues values) {
    Transform* node = SpawnNode();
    if (node) {
        // The bound is inclusive: multishot 2 gives three volleys.
        for (int i = 0; i <= values.multishotCount; ++i) {
            // The target may be destroyed during the wait, so the reference is resolved again
            // before each volley.
            Destroyable* t = target.get();
            if (!t || !node) break;
            Volley(*t, values, *node);
            co_await WaitForSeconds(m_spawnInterval);
            // The model or its weapon can change during the wait, so the old node pointer must not
            // be reused.
            node = SpawnNode();
        }
    }
    // Ending stops only this sequence; a newer one keeps firing.
    co_await NextFrame{};
}
