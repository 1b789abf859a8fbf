/*
 * Sets up a room copy and then culls it by the hero's distance along z. Initialize needs SetupGate
 * to have run, since it numbers the gate found there, and it starts the routine that calls Cull at
 * a fixed interval. Cull shows the content once, wakes the enemies if the room is set to do so,
 * and later hides the content when the room lies far behind.
 */
#include "levels/LevelRoom.h"

#include <cmath>

#include "combat/EnemySpawnGroup.h"
#include "engine/Navigation.h"
#include "hero/PlayerIngame.h"
#include "levels/AlternativeRoute.h"
#include "levels/BattleArena.h"
#include "levels/EncounterGroup.h"
#include "levels/LevelGate.h"
#include "levels/LevelManager.h"
#include "levels/QuestArena.h"
#include "levels/RoomSpecialArea.h"
#include "levels/ToggleObjectByChance.h"
#include "levels/ToggledGroup.h"

void LevelRoom::SetupGate() { Gate = GetComponentInChildren<LevelGate>(true); }

void LevelRoom::Initialize() {
    if (LevelGate* gate = Gate.get()) {
        // Only rooms with a gate use up a number, so the gates count 1, 2, 3 without gaps.
        gate->Initialize(LevelManager::StageIndex);
        LevelManager::StageIndex += 1;
    }
    if (auto* surface = GetComponentInChildren<engine::NavMeshSurface>(true)) surface->set_enabled(true);
    for (SpecialArea* area : GetComponentsInChildren<SpecialArea>(true)) area->Initialize();
    m_toggles.clear();
    for (ToggleObjectByChance* toggle : GetComponentsInChildren<ToggleObjectByChance>(true)) m_toggles.push_back(toggle);
    const auto* record = LevelManager::ResumeRecord();
    for (BattleArena* arena : GetComponentsInChildren<BattleArena>()) {
        engine::Vector3 p = arena->transform()->position();
        // Floor and not a plain cast, which rounds toward zero: z -3.2 gives -4 here but would
        // give -3. The cell has to match the saved coordinates exactly for the arena to start as
        // completed.
        glm::ivec3 cell(static_cast<int>(std::floor(p.x)), static_cast<int>(std::floor(p.y)), static_cast<int>(std::floor(p.z)));
        bool completed = record && cell == record->BattleArenaCoordinates;
        arena->Initialize(completed ? Arena::STATE::Completed : Arena::STATE::Pending);
    }
    for (QuestArena* arena : GetComponentsInChildren<QuestArena>()) arena->Initialize(Arena::STATE::Pending);
    for (ToggledGroup* group : GetComponentsInChildren<ToggledGroup>()) group->Initialize();
    for (AlternativeRoute* route : GetComponentsInChildren<AlternativeRoute>()) route->Initialize();
    m_cullSequence = StartRoutine(CullSequence());
}

engine::Routine LevelRoom::CullSequence() {
    co_await engine::WaitForSeconds(kCullDelay);
    for (;;) {
        if (PlayerIngame* hero = PlayerIngame::Instance()) Cull(hero->transform()->position().z);
        co_await engine::WaitForSeconds(kCullInterval);
    }
}

void LevelRoom::Cull(float heroZ) {
    float d = heroZ - transform()->position().z;
    // For a room at z 300, d is -150 with the hero at 150, still too far, and -139 at 161, which
    // switches it on. Nothing here clears m_active, so this branch runs once and the toggles are
    // initialized once.
    if (d > -kCullDistance && !m_active) {
        if (m_content) m_content->SetActive(true);
        if (m_spawnEnemiesOnStart) ActivateOpenWorldEnemies();
        for (auto& toggle : m_toggles)
            if (toggle) toggle->Initialize();
        m_active = true;
    } else if (d > kCullDistance) {
        if (m_content) m_content->SetActive(false);
    }
}

void LevelRoom::ActivateOpenWorldEnemies() {
    if (m_type != TYPE::Battle && m_type != TYPE::Exploration && m_type != TYPE::Custom) return;
    const auto* record = LevelManager::ResumeRecord();
    // On a resumed run, groups behind the saved hero position stay asleep.
    float threshold = record ? record->PlayerPosition.z : kDefaultWakeThresholdZ;
    for (EnemySpawnGroup* group : GetComponentsInChildren<EnemySpawnGroup>(true))
        if (group->transform()->position().z >= threshold && !group->GetComponentInParent<AlternativeRoute>(true))
            group->ActivateOpenWorld();
    for (EncounterGroup* group : GetComponentsInChildren<EncounterGroup>(true))
        if (group->transform()->position().z >= threshold && group->isActiveAndEnabled()) group->Initialize();
}

void LevelRoom::Reflect(engine::TypeBuilder<LevelRoom>& t) {
    t.field("ID", &LevelRoom::ID)
        .field("m_type", &LevelRoom::m_type)
        .field("m_startNode", &LevelRoom::m_startNode)
        .field("m_endNode", &LevelRoom::m_endNode)
        .field("m_content", &LevelRoom::m_content)
        .field("m_spawnEnemiesOnStart", &LevelRoom::m_spawnEnemiesOnStart);
}

ENGINE_REGISTER(LevelRoom);
