/*
 * Replaces a projectile, on its first hit, with weaker shots aimed at the nearest enemies it has
 * not hit. Perform picks the targets through Skill_Ricochet::FindTargets, builds the shots from
 * the equipped weapon's projectile template and then destroys the original. SpreadData on each new
 * shot marks it as a splinter, so its own hit does not split again.
 */
#include "hero/Skill_Ricochet_Spread.h"

#include <algorithm>

#include "combat/Destroyable.h"
#include "economy/Item.h"
#include "economy/PlayerGear.h"
#include "foundation/Extensions.h"
#include "hero/Projectile.h"
#include "hero/SkillManager.h"
#include "hero/Skill_Ricochet.h"

using namespace engine;

void Skill_Ricochet_Spread::Reflect(TypeBuilder<Skill_Ricochet_Spread>& t) {
    t.field("Range", &Skill_Ricochet_Spread::Range).field("SpreadDamagePercentage", &Skill_Ricochet_Spread::SpreadDamagePercentage);
}

void Skill_Ricochet_Spread::Initialize() {
    ProjectileSkill::Initialize();
    if (m_spreadData) m_spreadData->SpreadCount = 0;
}

void Skill_Ricochet_Spread::Perform(Destroyable* target) {
    ProjectileSkill::Perform(target);
    ::Projectile* projectile = Projectile.get();
    if (!projectile) return;
    m_spreadData = Extensions::AddOrGetComponent<SpreadData>(projectile->gameObject());
    if (projectile->m_willDestroy || m_spreadData->SpreadCount > 0) return;
    const int spreadCount = m_spreadData->SpreadCount;

    const std::vector<Destroyable*> candidates = Skill_Ricochet::FindTargets(*projectile, Range);
    // One shot per skill point, capped by the targets found: 3 points and 2 candidates give 2
    // shots.
    const int k = std::min(static_cast<int>(candidates.size()), SkillManager::GetPlayerSkillCount<Skill_Ricochet_Spread>());
    const ItemGearWeapon* weapon = PlayerGear::EquippedWeapon.get();
    const GameObject* shotObject = weapon ? weapon->Projectile() : nullptr;
    const ::Projectile* shotTemplate = shotObject ? shotObject->GetComponent<::Projectile>() : nullptr;
    if (shotTemplate && k > 0) {
        const Vector3 origin = projectile->transform()->position();
        const Quaternion rotation = projectile->transform()->rotation();
        // Copied: arming a shot must not read a list that the same hit is still changing.
        const std::vector<Ref<Destroyable>> skip = projectile->m_hitDestroyables;
        AttackData packet = projectile->AttackData.Clone();
        packet.Type = HitType::Default;
        // The scaling is done on the clone. At 50 percent a hit of 40 gives each shot 20; the
        // damage is not divided among the shots.
        packet.Damage *= SpreadDamagePercentage / 100.f;
        for (int i = 0; i < k; ++i) {
            const Vector3 dir = Vec3::Normalized(candidates[static_cast<size_t>(i)]->HitTarget() - origin);
            ::Projectile* shot = shotTemplate->Instantiate(origin, rotation);
            if (!shot) continue;
            shot->Initialize(dir, packet, &skip);
            Extensions::AddOrGetComponent<SpreadData>(shot->gameObject())->SpreadCount = spreadCount + 1;
        }
    }
    // Reached without targets or a weapon template as well, so the hit ends the flight either way.
    projectile->Destroy();
}
