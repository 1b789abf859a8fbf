/*
 * Raises a blast chance with each volley from an allowed weapon and, when the roll succeeds with
 * something in range, damages the enemies around the hero. The charge lives in a component on the
 * hero's object and grows before the range check and the roll, so volleys that release nothing
 * still add to it. A blast sets it back to zero.
 */
#include "hero/Skill_StaffCharge.h"

#include "combat/AttackData.h"
#include "combat/Enemy.h"
#include "engine/Physics.h"
#include "foundation/Extensions.h"
#include "foundation/Layers.h"
#include "foundation/RandomUtils.h"
#include "hero/PlayerIngame.h"
#include "hero/SkillWeapons.h"

using namespace engine;

void Skill_StaffCharge::Reflect(TypeBuilder<Skill_StaffCharge>& t) {
    t.field("m_allowedWeapons", &Skill_StaffCharge::m_allowedWeapons)
        .field("m_blastTemplate", &Skill_StaffCharge::m_blastTemplate)
        .field("m_radius", &Skill_StaffCharge::m_radius)
        .field("m_chanceIncreasePerAttack", &Skill_StaffCharge::m_chanceIncreasePerAttack)
        .field("m_defaultBlastChance", &Skill_StaffCharge::m_defaultBlastChance)
        .field("m_blastDamagePercentage", &Skill_StaffCharge::m_blastDamagePercentage);
}

void Skill_StaffCharge::Perform(AttackData& attackData, Destroyable*) {
    if (!SkillWeapons::EquippedIsOneOf(m_allowedWeapons)) return;
    PlayerIngame* hero = PlayerIngame::Instance();
    if (!hero) return;
    m_chargeData = Extensions::AddOrGetComponent<ChargeData>(hero->gameObject());
    ChargeData& data = *m_chargeData;
    data.Charge += m_chanceIncreasePerAttack;

    const Vector3 center = hero->transform()->position();
    const std::vector<Collider*> found =
        Physics::OverlapSphere(center, m_radius, Layers::EnemyMask, QueryTriggerInteraction::Collide);
    if (found.empty()) return;
    // With the defaults the first volley has a 15 percent chance (10 + 5) and the second 20; at
    // the 18th, 10 + 90 reaches 100 and the blast is certain.
    if (RandomUtils::Range(0.f, 100.f) > m_defaultBlastChance + data.Charge) return;

    if (GameObject* blast = m_blastTemplate.get())
        if (GameObject* g = engine::World::Instantiate(blast, center, Quat::Identity()))
            g->transform()->set_localScale(g->transform()->localScale() * m_radius);
    const float damage = attackData.Damage * m_blastDamagePercentage / 100.f;
    // Collected as references before any damage is dealt, because a hit may destroy an enemy later
    // in the list; the loop then skips the empty reference.
    std::vector<Ref<Enemy>> victims;
    for (Collider* c : found)
        if (Enemy* e = c ? c->GetComponentInParent<Enemy>() : nullptr) victims.emplace_back(e);
    for (const Ref<Enemy>& e : victims) {
        if (!e) continue;
        AttackData packet;
        packet.Team = attackData.Team;
        packet.Type = HitType::Default;
        packet.Damage = damage;
        e->ReceiveDamage(packet, false);
    }
    data.Charge = 0.f;
}
