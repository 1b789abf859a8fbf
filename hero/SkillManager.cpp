/*
 * Keeps the run's skill points and turns them into effects. Start fills the list of skills on
 * offer from the current world and weapon, GetRandomSkills draws from it, and AddSkill books a
 * point and sorts the skill into the projectile or on-shoot list. Spawned projectiles then receive
 * the projectile skills, and a killed enemy may set off a blast. Points are kept here, but the
 * State map sits on the shared skill objects, so it is cleared when a level is completed or a game
 * abandoned.
 */
#include "hero/SkillManager.h"

#include <algorithm>

#include "combat/AttackData.h"
#include "combat/Enemy.h"
#include "economy/Attributes.h"
#include "economy/Item.h"
#include "economy/PlayerGear.h"
#include "engine/Log.h"
#include "engine/Physics.h"
#include "foundation/FXManager.h"
#include "foundation/GenericGameEvents.h"
#include "foundation/Layers.h"
#include "foundation/RandomUtils.h"
#include "hero/Projectile.h"
#include "hero/Skill_DeathBomb.h"
#include "levels/World.h"
#include "levels/WorldManager.h"

void SkillManager::Awake() {
    // A manager that does not become the singleton subscribes to nothing, and m_registered stays
    // false so that its OnDestroy leaves the registered one alone.
    if (!AwakeSingleton()) return;
    m_registered = true;
    m_levelCompleted = engine::ScopedSubscription<>(GenericGameEvents::LevelCompleted, [this] { ResetSkillStates(); });
    m_gameAbandoned = engine::ScopedSubscription<>(GenericGameEvents::GameAbandoned, [this] { ResetSkillStates(); });
}

void SkillManager::Start() { PopulateAvailableSkills(); }

void SkillManager::OnDestroy() {
    if (!m_registered) return;
    // Both handlers capture this, so they are dropped before the manager goes away.
    m_levelCompleted.Reset();
    m_gameAbandoned.Reset();
    m_registered = false;
    DestroySingleton();
}

void SkillManager::PopulateAvailableSkills() {
    // Cleared before the checks, so a missing world or weapon leaves an empty offer instead of an
    // old one.
    AvailableSkills.clear();
    World* world = WorldManager::World();
    ItemGearWeapon* weapon = PlayerGear::EquippedWeapon.get();
    if (!world || !weapon) {
        engine::Debug::LogWarning("SkillManager: no current world or equipped weapon; no skill can be offered");
        return;
    }
    for (const auto& ref : world->Skills) {
        Skill* skill = ref.get();
        if (!skill) continue;
        // Skills are matched by object, not by ID: a copy with the same name would not count as
        // supported.
        const auto& supported = weapon->m_supportedSkills;
        if (std::any_of(supported.begin(), supported.end(), [&](const auto& s) { return s.get() == skill; }))
            AvailableSkills.push_back({skill, skill->MaxCount()});
    }
}

SkillData* SkillManager::GetPlayerSkillData(Skill* skill) {
    SkillManager* manager = Instance();
    return manager && skill ? &manager->Entry(skill) : nullptr;
}

SkillData& SkillManager::Entry(Skill* skill) {
    for (SkillData& data : PlayerSkills)
        if (data.Skill == skill) return data;
    return PlayerSkills.emplace_back(SkillData{skill, 0});
}

void SkillManager::AddSkill(Skill* skill) {
    if (!skill) {
        engine::Debug::LogError("SkillManager::AddSkill: no skill given");
        return;
    }
    // No limit is checked here; MaxCount is applied only when GetRandomSkills builds its offer.
    Entry(skill).Quantity += 1;
    skill->AddPassiveAttributes();
    // One push per point, so a skill with three points stands in its list three times. A skill of
    // neither kind works through its passive attributes or its owned quantity alone.
    if (auto* p = dynamic_cast<ProjectileSkill*>(skill)) ProjectileSkills.push_back(p);
    else if (auto* s = dynamic_cast<OnShootSkill*>(skill)) OnShootSkills.push_back(s);
}

void SkillManager::RemoveSkill(Skill* skill) {
    if (skill) Entry(skill).Quantity -= 1;
}

std::vector<Skill*> SkillManager::GetRandomSkills(int count) {
    std::vector<Skill*> offer;
    SkillManager* manager = Instance();
    if (!manager) return offer;
    std::vector<Skill*> eligible;
    for (const SkillData& available : manager->AvailableSkills) {
        // This creates a missing entry at 0, so a skill not yet taken passes with 0 < MaxCount. A
        // skill without a sheet row has MaxCount -1 and is not offered.
        SkillData* owned = GetPlayerSkillData(available.Skill);
        if (owned && owned->Quantity < available.Skill->MaxCount()) eligible.push_back(available.Skill);
    }
    // Draws without putting back, which keeps the offer distinct: asking for 3 with 2 eligible
    // returns both and stops.
    while (static_cast<int>(offer.size()) < count && !eligible.empty()) {
        const int i = RandomUtils::Range(0, static_cast<int>(eligible.size()));
        offer.push_back(eligible[static_cast<size_t>(i)]);
        eligible.erase(eligible.begin() + i);
    }
    return offer;
}

// Ignores weapon, owned points and MaxCount, unlike GetRandomSkills; an empty reference in the
// world's list also comes back as null.
Skill* SkillManager::GetRandomSkill() {
    World* world = WorldManager::World();
    if (!world || world->Skills.empty()) return nullptr;
    const int i = RandomUtils::Range(0, static_cast<int>(world->Skills.size()));
    return world->Skills[static_cast<size_t>(i)].get();
}

void SkillManager::OnProjectileSpawned(Projectile* projectile) {
    if (!projectile || !projectile->gameObject()) return;
    // Reduces the one-per-point list to one entry per skill, keeping the order of adding. The type
    // check below also passes over a kind the projectile already carries.
    std::vector<ProjectileSkill*> distinct;
    for (ProjectileSkill* skill : ProjectileSkills)
        if (std::find(distinct.begin(), distinct.end(), skill) == distinct.end()) distinct.push_back(skill);
    for (ProjectileSkill* skill : distinct)
        if (const engine::TypeInfo* kind = skill->GetTypeInfo(); kind && !projectile->gameObject()->GetComponent(kind))
            projectile->AddProjectileSkill(skill);
}

void SkillManager::OnEnemyKilled(Enemy* enemy) {
    // The count must be tested first, since an entry can exist with 0 points.
    if (!enemy || GetPlayerSkillCount<Skill_DeathBomb>() < 1) return;
    const float radius = GetPlayerSkillValue(&Skill_DeathBomb::Radius);
    const engine::Vector3 center = enemy->transform()->position();
    if (FXManager* fx = FXManager::Instance()) fx->SpawnDeathBomb(center);
    // Victims are gathered before the first hit and held by reference; each is tested again just
    // before its own hit, as earlier damage may have killed or removed it.
    std::vector<engine::Ref<Enemy>> victims;
    for (engine::Collider* c : engine::Physics::OverlapSphere(center, radius, Layers::EnemyMask))
        if (Enemy* e = c ? c->GetComponentInParent<Enemy>() : nullptr) victims.emplace_back(e);
    for (const engine::Ref<Enemy>& e : victims) {
        if (!e || !e->Alive) continue;
        // A fresh packet for each victim, carrying the hero's damage stat whatever the number of
        // points.
        AttackData packet;
        packet.Team = ::Team::Ally;
        packet.Damage = Attributes::Damage;
        packet.Type = HitType::Default;
        packet.DamageSourceType = DamageSourceType::Generic;
        packet.Element = DamageElement::Neutral;
        e->ReceiveDamage(packet, false);
    }
}

void SkillManager::ResetSkillStates() {
    for (SkillData& data : PlayerSkills)
        if (data.Skill) data.Skill->State.clear();
}

ENGINE_REGISTER(SkillManager);
