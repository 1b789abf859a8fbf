/*
 * Instantiates the matching template for each kind of drop or marker at the position given. The
 * public spawners all go through DoSpawn, which checks the template, makes the copies and passes
 * thrown ones to Bounce, where the random push from DrawBounce is applied. The spawners choose the
 * template, the number of copies and whether they are thrown. The templates are fields exposed
 * through Reflect, so they have to be assigned before a spawner is called.
 */
#include "foundation/FXManager.h"

#include "engine/Physics.h"

#include "economy/CollectibleItem.h"
#include "engine/Log.h"
#include "foundation/RandomUtils.h"
#include "ui/SpawnIndicator.h"

void FXManager::Reflect(engine::TypeBuilder<FXManager>& t) {
    t.field("m_collectibleItemTemplate", &FXManager::m_collectibleItemTemplate)
        .field("m_collectibleXPTemplate", &FXManager::m_collectibleXPTemplate)
        .field("m_collectibleCoinTemplate", &FXManager::m_collectibleCoinTemplate)
        .field("m_collectibleGemTemplate", &FXManager::m_collectibleGemTemplate)
        .field("m_collectibleHealthTemplate", &FXManager::m_collectibleHealthTemplate)
        .field("m_collectibleDamageTemplate", &FXManager::m_collectibleDamageTemplate)
        .field("m_skillRewardTemplate", &FXManager::m_skillRewardTemplate)
        .field("m_spawnIndicatorTemplate", &FXManager::m_spawnIndicatorTemplate)
        .field("m_deathBombTemplate", &FXManager::m_deathBombTemplate);
}
ENGINE_REGISTER(FXManager);

// The limits are exclusive: 9 gives 1 pickup, 10 gives 3, 999 gives 10, and 1000 or more gives 20.
// Zero and negative quantities still give 1, so a caller that wants no drop must not spawn at all.
int FXManager::GetVisualItemQuantity(int quantity) {
    if (quantity < 10) return 1;
    if (quantity < 100) return 3;
    if (quantity < 500) return 5;
    if (quantity < 1000) return 10;
    return 20;
}

// With the ranges used, x lies between -70 and 70, y between 450 and 787.5, and z between -140 and
// -35: each throw goes upward and toward negative z, while x may go to either side.
FXManager::BounceForces FXManager::DrawBounce() {
    BounceForces b;
    b.force.x = 70.f * RandomUtils::Range(-1.f, 1.f);
    b.force.y = 450.f * RandomUtils::Range(1.f, 1.75f);
    b.force.z = 70.f * RandomUtils::Range(-2.f, -0.5f);
    b.torque = engine::Vector3(0.f, 50.f * RandomUtils::Range(-1.f, 1.f), 0.f);
    return b;
}

void FXManager::Bounce(engine::GameObject* g) {
    engine::Transform* t = g->transform();
    t->set_position(t->position() + engine::Vec3::up);
    BounceForces b = DrawBounce();
    // A template without a Rigidbody is still lifted above, but gets no push.
    if (auto* body = g->GetComponent<engine::Rigidbody>()) {
        body->AddForce(b.force);
        body->AddTorque(b.torque);
    }
}

engine::GameObject* FXManager::DoSpawn(const engine::GameObject* original, const engine::Vector3& position, int count,
                                       bool thrown, const char* what) {
    // An unassigned or destroyed template costs a log entry and a null result; nothing is spawned.
    if (!engine::IsAlive(original)) {
        engine::Debug::LogError(std::string("FXManager: no template for ") + what);
        return nullptr;
    }
    engine::GameObject* last = nullptr;
    for (int i = 0; i < count; ++i) {
        last = engine::World::Instantiate(original, position, engine::Quat::Identity());
        if (last && thrown) Bounce(last);
    }
    // Only the last copy is returned, which is enough for the callers that use the result, since
    // they ask for one.
    return last;
}

// Null when the template is missing or its copy has no CollectibleItem component.
CollectibleItem* FXManager::SpawnItem(const Item*, const engine::Vector3& position) {
    engine::GameObject* g = DoSpawn(m_collectibleItemTemplate.get(), position, 1, true, "items");
    return g ? g->GetComponent<CollectibleItem>() : nullptr;
}

void FXManager::SpawnXP(const engine::Vector3& position) { DoSpawn(m_collectibleXPTemplate.get(), position, 3, true, "experience"); }

void FXManager::SpawnCoins(const engine::Vector3& position, int quantity) {
    DoSpawn(m_collectibleCoinTemplate.get(), position, GetVisualItemQuantity(quantity), true, "coins");
}

void FXManager::SpawnGems(const engine::Vector3& position, int quantity) {
    DoSpawn(m_collectibleGemTemplate.get(), position, GetVisualItemQuantity(quantity), true, "gems");
}

void FXManager::SpawnHealth(const engine::Vector3& position) {
    DoSpawn(m_collectibleHealthTemplate.get(), position, 3, true, "health");
}

void FXManager::SpawnDamage(const engine::Vector3& position) {
    DoSpawn(m_collectibleDamageTemplate.get(), position, 3, true, "damage");
}

void FXManager::SpawnDeathBomb(const engine::Vector3& position) {
    DoSpawn(m_deathBombTemplate.get(), position, 1, false, "death bombs");
}

void FXManager::SpawnSkill(const engine::Vector3& position) {
    DoSpawn(m_skillRewardTemplate.get(), position, 1, false, "skill rewards");
}

SpawnIndicator* FXManager::SpawnSpawnIndicator(const engine::Vector3& position) {
    engine::GameObject* g =
        DoSpawn(m_spawnIndicatorTemplate.get(), position + engine::Vector3(0.f, 0.1f, 0.f), 1, false, "spawn indicators");
    return g ? g->GetComponent<SpawnIndicator>() : nullptr;
}
