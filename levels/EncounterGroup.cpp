/*
 * Picks one encounter of a group at random and fills its spawn points with enemies. The group
 * switches all its encounters off, switches the drawn one on and initialises it; that encounter
 * then collects its spawners, marks them and creates the enemies after the delay.
 */
#include "levels/EncounterGroup.h"

#include "combat/Enemy.h"
#include "combat/EnemySpawner.h"
#include "engine/Log.h"
#include "foundation/FXManager.h"
#include "foundation/RandomUtils.h"

ENGINE_REGISTER(Encounter);
ENGINE_REGISTER(EncounterGroup);

void Encounter::Initialize() {
    m_enemySpawners.clear();
    for (EnemySpawner* spawner : GetComponentsInChildren<EnemySpawner>()) m_enemySpawners.emplace_back(spawner);
    StartRoutine(SpawnSequence());
}

engine::Routine Encounter::SpawnSequence() {
    // The reference shows after the wait whether the encounter still exists, which a bare this
    // pointer could not.
    engine::Ref<Encounter> self(this);
    if (FXManager* fx = FXManager::Instance())
        for (const auto& spawner : m_enemySpawners)
            if (spawner) fx->SpawnSpawnIndicator(spawner->transform()->position());
    co_await engine::WaitForSeconds(kSpawnDelay);
    if (!self) co_return;
    for (const auto& spawner : m_enemySpawners) {
        if (!spawner) continue;
        // No template given: the point's own enemy is used.
        Enemy* enemy = spawner->InstantiateEnemy(nullptr);
        if (!enemy) continue;
        enemy->Initialize(::Team::Enemy, kAppearDelay);
        enemy->transform()->SetParent(transform(), true);
    }
}

void EncounterGroup::Initialize() {
    m_encounters.clear();
    for (Encounter* encounter : GetComponentsInChildren<Encounter>(true)) m_encounters.emplace_back(encounter);
    if (m_encounters.empty()) {
        engine::Debug::LogWarning("Encounter group " + gameObject()->name() + " holds no encounter");
        return;
    }
    for (const auto& encounter : m_encounters)
        if (encounter) encounter->gameObject()->SetActive(false);
    Encounter* picked = m_encounters[static_cast<size_t>(RandomUtils::Range(0, static_cast<int>(m_encounters.size())))].get();
    if (!picked) return;
    // Activation must come before Initialize: the encounter collects only active spawn points and
    // would find none while it is switched off.
    picked->gameObject()->SetActive(true);
    picked->Initialize();
}
