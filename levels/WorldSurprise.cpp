/*
 * Decides by chance whether a world gets a surprise enemy and places it ahead of the hero.
 * Initialize rolls the chance and the depth; CheckSpawn is then polled until the hero's z passes
 * that depth, and m_canActivate limits it to one attempt per Initialize.
 */
#include "levels/WorldSurprise.h"

#include "combat/Enemy.h"
#include "engine/Log.h"
#include "foundation/RandomUtils.h"
#include "hero/PlayerIngame.h"

void WorldSurprise::Reflect(engine::TypeBuilder<WorldSurprise>& t) {
    t.field("Template", &WorldSurprise::Template)
        .field("SpawnChance", &WorldSurprise::SpawnChance)
        .field("DepthMinMax", &WorldSurprise::DepthMinMax);
}

void WorldSurprise::Initialize() {
    m_spawnValue = RandomUtils::Range(0.f, 1.f);
    m_activationDepth = RandomUtils::Range(DepthMinMax.x, DepthMinMax.y);
    // With a SpawnChance of 0.3, a roll of 0.2 arms the surprise and 0.3 does not.
    m_canActivate = m_spawnValue < SpawnChance;
}

engine::GameObject* WorldSurprise::CheckSpawn() {
    if (!m_canActivate) return nullptr;
    PlayerIngame* hero = PlayerIngame::Instance();
    if (!hero) return nullptr;
    const engine::Vector3 h = hero->transform()->position();
    if (!(h.z > m_activationDepth)) return nullptr;
    // Disarmed before the template check, so a missing template logs one error instead of one per
    // poll.
    m_canActivate = false;
    if (!Template) {
        engine::Debug::LogError("WorldSurprise " + name() + " has no enemy template");
        return nullptr;
    }
    const engine::Vector3 c = h + engine::Vector3(RandomUtils::Range(-3.f, 3.f), 0.f, RandomUtils::Range(7.f, 15.f));
    // Pushes the point 5 further along the line from the hero. An offset of (0, 0, 10) becomes (0,
    // 0, 15), so the enemy appears at least 12 away.
    const engine::Vector3 spawn = c + engine::Vec3::Normalized(c - h) * 5.f;
    engine::GameObject* enemy = engine::World::Instantiate(Template.get(), spawn, engine::Quaternion(1, 0, 0, 0));
    if (!enemy) return nullptr;
    if (Enemy* e = enemy->GetComponent<Enemy>()) e->Initialize(Team::Enemy, 0.f);
    enemy->transform()->set_eulerAngles({0.f, RandomUtils::Range(0.f, 360.f), 0.f});
    return enemy;
}

ENGINE_REGISTER(WorldSurprise);
