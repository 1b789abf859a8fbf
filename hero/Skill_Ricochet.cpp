/*
 * Turns a projectile toward the nearest enemy it has not hit yet, up to one turn per skill point.
 * Perform counts the hit in RicochetData on the projectile's own object, so the tally belongs to
 * the flight, then asks FindTargets for a new aim. When the turns are used up or no target is
 * left, the projectile is destroyed unless the hero also has piercing. Skill_Ricochet_Spread picks
 * its targets through FindTargets too.
 */
#include "hero/Skill_Ricochet.h"

#include <algorithm>

#include "combat/Destroyable.h"
#include "engine/Physics.h"
#include "foundation/Extensions.h"
#include "foundation/Layers.h"
#include "hero/Projectile.h"
#include "hero/SkillManager.h"
#include "hero/Skill_Piercing.h"

using namespace engine;

void Skill_Ricochet::Reflect(TypeBuilder<Skill_Ricochet>& t) { t.field("Range", &Skill_Ricochet::Range); }

std::vector<Destroyable*> Skill_Ricochet::FindTargets(const ::Projectile& projectile, float range) {
    const Vector3 origin = projectile.transform()->position();
    struct Candidate {
        Destroyable* actor;
        float distance;
    };
    std::vector<Candidate> found;
    for (Collider* c : Physics::OverlapSphere(origin, range, Layers::EnemyMask, QueryTriggerInteraction::Collide)) {
        if (!c || !c->isTrigger()) continue;
        Destroyable* d = c->GetComponentInParent<Destroyable>();
        if (!d || !d->Alive || d->Team == projectile.AttackData.Team) continue;
        const auto& hit = projectile.m_hitDestroyables;
        if (std::any_of(hit.begin(), hit.end(), [d](const Ref<Destroyable>& h) { return h.get() == d; })) continue;
        const Vector3 delta = d->transform()->position() - origin;
        // The squared distance is enough for sorting and saves a root: an offset of (3, 0, 4) is
        // kept as 25, not 5.
        found.push_back({d, glm::dot(delta, delta)});
    }
    std::stable_sort(found.begin(), found.end(), [](const Candidate& a, const Candidate& b) { return a.distance < b.distance; });
    std::vector<Destroyable*> out;
    out.reserve(found.size());
    for (const Candidate& c : found) out.push_back(c.actor);
    return out;
}

void Skill_Ricochet::Initialize() {
    ProjectileSkill::Initialize();
    if (m_ricochetData) m_ricochetData->RicochetCount = 0;
}

void Skill_Ricochet::DestroyIfNotPiercing() {
    if (SkillManager::GetPlayerSkillCount<Skill_Piercing>() == 0)
        if (::Projectile* p = Projectile.get()) p->Destroy();
}

void Skill_Ricochet::Perform(Destroyable* target) {
    ProjectileSkill::Perform(target);
    ::Projectile* projectile = Projectile.get();
    if (!projectile) return;
    m_ricochetData = Extensions::AddOrGetComponent<RicochetData>(projectile->gameObject());
    m_ricochetData->RicochetCount += 1;
    // The count already includes this hit: with 2 points, hits 1 and 2 may turn the projectile and
    // hit 3 (2 < 3) may not.
    if (SkillManager::GetPlayerSkillCount<Skill_Ricochet>() < m_ricochetData->RicochetCount) {
        DestroyIfNotPiercing();
        return;
    }
    projectile->AttackData.Type = HitType::Default;
    // A projectile already due to be destroyed is not turned, yet its hit has been counted.
    if (projectile->m_willDestroy) return;
    const std::vector<Destroyable*> candidates = FindTargets(*projectile, Range);
    if (candidates.empty()) {
        DestroyIfNotPiercing();
        return;
    }
    projectile->ChangeDirection(candidates.front()->HitTarget() - projectile->transform()->position());
}
