/*
 * Runs a fight from set-up to its end. BattleArena picks a layout and drives the surroundings,
 * while the layout keeps the list of enemies that must fall. Initialize has to come first: it
 * hides the placed enemies and collects the spawn groups that the start sequence later brings in.
 * Enemies enter the list through AddEnemy and leave it through OnEnemyKilled. When it runs empty,
 * CheckCompleted tells ArenaManager, which calls back into BattleArena::OnArenaEnd.
 */
#include "levels/BattleArena.h"

#include "ui/IngameMarkers.h"

#include <algorithm>

#include "combat/Destroyable.h"
#include "combat/Enemy.h"
#include "combat/EnemyBehaviour.h"
#include "combat/EnemySpawnGroup.h"
#include "engine/Log.h"
#include "foundation/FXManager.h"
#include "foundation/GameManager.h"
#include "foundation/GenericGameEvents.h"
#include "foundation/MetaData.h"
#include "foundation/VFX.h"
#include "levels/AlternativeRoute.h"
#include "levels/ArenaManager.h"
#include "levels/BattleArenaLibrary.h"
#include "levels/DifficultyManager.h"
#include "levels/LevelRoom.h"
#include "ui/IngameMarkers.h"
#include "levels/World.h"
#include "levels/WorldManager.h"
#include "ui/UI_Ingame.h"

using engine::Ref;

// ---- BattleArena ----

void BattleArena::Initialize(STATE state) {
    InitializeLayout(state);
    Arena::Initialize(state);
    m_alternativeRouteTrigger = GetComponent<AlternativeRoute_BattleArenaTrigger>();
    State = state;
    // A completed arena has no fight left to choose the route, so the choice is made here without
    // delay.
    if (state == STATE::Completed)
        if (AlternativeRoute_BattleArenaTrigger* route = m_alternativeRouteTrigger.get()) route->Bypass();
    m_surrounding = GetComponentInChildren<BattleArenaSurrounding>(true);
    if (m_surrounding) m_surrounding->SetState(state);
    m_gameAreaBlock = GetComponentInParent<LevelRoom>(true);
}

void BattleArena::InitializeLayout(STATE state) {
    State = state;
    // Layout is not set on this path, and without one AddEnemy and OnEnemyKilled do nothing.
    if (state == STATE::Completed) {
        for (Enemy* enemy : GetComponentsInChildren<Enemy>(true)) engine::World::Destroy(enemy->gameObject());
        DestroyGroundMarker();
        return;
    }
    BattleArenaLayout* layout = nullptr;
    if (!m_customLayout) {
        BattleArenaLayout* source = BattleArenaLibrary::GetRandomLayout();
        if (!source) {
            engine::Debug::LogError("Battle arena " + gameObject()->name() + " found no layout in the library");
            return;
        }
        // The library's layout is copied, so the source stays as it is for other arenas. The copy
        // starts at the arena's position and moves only if a BattleArenaSpawnPos exists.
        engine::GameObject* copy = engine::World::Instantiate(source->gameObject(), transform()->position(),
                                                              engine::Quaternion(1.f, 0.f, 0.f, 0.f), transform());
        if (auto* spawnPos = GetComponentInChildren<BattleArenaSpawnPos>(true))
            copy->transform()->set_position(spawnPos->transform()->position());
        layout = copy->GetComponent<BattleArenaLayout>();
    } else {
        // m_customLayout only selects this branch; the layout used is the one the search finds
        // under the arena.
        layout = GetComponentInChildren<BattleArenaLayout>(true);
    }
    if (!layout) {
        engine::Debug::LogError("Battle arena " + gameObject()->name() + " has no layout");
        return;
    }
    Layout = layout;
    // Library layouts are kept inactive, so the copy has to be switched on. Its Initialize then
    // hides the enemies one by one.
    layout->gameObject()->SetActive(true);
    layout->Initialize(this);
}

void BattleArena::OnArenaStart() {
    if (m_activated) return;
    State = STATE::Active;
    m_activated = true;
    if (AlternativeRoute_BattleArenaTrigger* route = m_alternativeRouteTrigger.get()) route->Activate();
    if (m_surrounding) m_surrounding->SetState(State);
    if (BattleArenaIndicator* marker = GetComponentInChildren<BattleArenaIndicator>()) marker->OnBattleArenaStart();
    if (Layout) Layout->OnBattleArenaStart();
    GenericGameEvents::OnBattleArenaStart();
}

void BattleArena::DestroyGroundMarker() {
    // Passing true finds a hidden marker as well.
    if (BattleArenaIndicator* marker = GetComponentInChildren<BattleArenaIndicator>(true))
        engine::World::Destroy(marker->gameObject());
}

void BattleArena::OnArenaEnd() {
    State = STATE::Completed;
    if (m_surrounding) m_surrounding->SetState(State);
    DestroyGroundMarker();
    GenericGameEvents::OnBattleArenaCompleted();
}

void BattleArena::AddEnemy(Enemy* enemy) {
    if (Layout) Layout->AddEnemy(enemy);
}

void BattleArena::OnEnemyKilled(Enemy* enemy) {
    if (Layout) Layout->OnEnemyKilled(enemy);
}

void BattleArena::Reflect(engine::TypeBuilder<BattleArena>& t) {
    t.field("m_type", &BattleArena::m_type).field("m_customLayout", &BattleArena::m_customLayout);
}

// ---- BattleArenaLayout ----

void BattleArenaLayout::Initialize(BattleArena* arena) {
    m_battleArena = arena;
    SpawnedEnemies.clear();
    Bosses.clear();
    m_enemiesSpawned = false;
    m_ended = false;
    if (arena && arena->m_type == BattleArena::TYPE::Miniboss) {
        // Bosses gets the Enemy component of each authored boss, which the fight later uses to see
        // who is alive. The bosses stay hidden until StartSequence.
        for (const auto& boss : m_bosses) {
            if (!boss) continue;
            if (auto* enemy = boss->GetComponent<Enemy>()) Bosses.emplace_back(enemy);
            boss->gameObject()->SetActive(false);
        }
    }
    m_existingEnemies.clear();
    const float healthMultiplier = DifficultyManager::DifficultyMultiplierHealth();
    // Inactive objects are searched too, so bosses hidden above are found again if they sit under
    // the layout, and get the same health scaling.
    for (Enemy* enemy : GetComponentsInChildren<Enemy>(true)) {
        m_existingEnemies.emplace_back(enemy);
        // A base HP of 200 with a multiplier of 1.5 gives 300, passed for both arguments of SetHP.
        const float hp = MetaData::GetFloat(enemy->ID, "HP", MetaData::DestroyableData) * healthMultiplier;
        enemy->SetHP(hp, hp);
        if (EnemyBehaviour* behaviour = enemy->Behaviour()) behaviour->SetBattleArena(arena);
        enemy->gameObject()->SetActive(false);
    }
    m_enemySpawnGroups.clear();
    for (EnemySpawnGroup* group : GetComponentsInChildren<EnemySpawnGroup>(true)) {
        m_enemySpawnGroups.emplace_back(group);
        group->SetType(EnemySpawnGroup::TYPE::BattleArena);
    }
}

void BattleArenaLayout::OnBattleArenaStart() {
    // The groups need their templates and counts before the sequence shows indicators and
    // activates them.
    PopulateEnemies();
    StartRoutine(StartSequence());
}

void BattleArenaLayout::PopulateEnemies() {
    const int cap = DifficultyManager::ThreatLevelCap();
    const World* world = WorldManager::World();
    int sum = 0;
    for (const auto& group : m_enemySpawnGroups) {
        if (!group) continue;
        const int n = group->SpawnerCount();
        if (n < 1) continue;
        engine::GameObject* templ = world ? world->GetRandomEnemyTemplate() : nullptr;
        const Enemy* enemy = templ ? templ->GetComponent<Enemy>() : nullptr;
        const int threat = enemy ? enemy->ThreatLevel() : 0;
        int j = 0;
        // Groups draw in list order on one shared threat budget, each with a single template. The
        // last enemy may exceed the cap: with cap 10 and threat 4, a group of three spawners goes
        // 4, 8, 12 and gets 3, and the next group gets 0. A sum equal to the cap still admits one
        // more. With no template or threat 0 the sum does not grow, so the group gets all n.
        if (sum <= cap) {
            do {
                ++j;
                sum += threat;
            } while (j < n && sum <= cap);
        }
        group->InitializeBattleArena(m_battleArena.get(), templ, j);
    }
}

engine::Routine BattleArenaLayout::StartSequence() {
    SpawnedEnemies.clear();
    // In a miniboss arena the bosses are switched on at once, their bar follows after 0.5 s and
    // the other enemies after 1.5 s. Without this block the enemies come after 1 s.
    if (!m_bosses.empty() && m_battleArena && m_battleArena->m_type == BattleArena::TYPE::Miniboss) {
        for (const auto& boss : Bosses) {
            if (!boss) continue;
            boss->gameObject()->SetActive(true);
            boss->Initialize(::Team::Enemy, kBossAppearDelay);
        }
        co_await engine::WaitForSeconds(kBossBarDelay);
        if (UI_Ingame* ui = UI_Ingame::Instance()) ui->InitializeBoss(m_bosses, "Miniboss");
    }
    for (const auto& group : m_enemySpawnGroups)
        if (group) group->CreateSpawnIndicators();
    if (FXManager* fx = FXManager::Instance())
        for (const auto& enemy : m_existingEnemies)
            if (enemy) fx->SpawnSpawnIndicator(enemy->transform()->position());
    co_await engine::WaitForSeconds(kSpawnDelay);
    // The mode may have changed during the wait. Then nothing more is spawned and m_enemiesSpawned
    // stays false, so deaths are ignored.
    if (GameManager::SceneMode() != GameManager::SCENEMODE::Battle) co_return;
    for (const auto& group : m_enemySpawnGroups)
        if (group) group->ActivateBattleArena(m_battleArena.get());
    for (const auto& enemy : m_existingEnemies) {
        if (!enemy) continue;
        enemy->gameObject()->SetActive(true);
        enemy->Initialize(::Team::Enemy, 0.f);
    }
    // Enemies have to be listed through AddEnemy by now, because an empty list ends the arena in
    // the check that follows.
    m_enemiesSpawned = true;
    // A layout that spawned nothing has nothing to wait for.
    CheckCompleted();
}

void BattleArenaLayout::AddEnemy(Enemy* enemy) {
    // Null and already listed enemies are ignored, so reporting one twice does no harm.
    if (!enemy || Listed(enemy)) return;
    SpawnedEnemies.emplace_back(enemy);
}

bool BattleArenaLayout::Listed(const Enemy* enemy) const {
    return std::any_of(SpawnedEnemies.begin(), SpawnedEnemies.end(),
                       [enemy](const Ref<Enemy>& e) { return e.get() == enemy; });
}

bool BattleArenaLayout::HasBossAlive() const {
    return std::any_of(Bosses.begin(), Bosses.end(), [](const Ref<Enemy>& b) { return b && b->Alive; });
}

void BattleArenaLayout::PruneVanished() {
    std::erase_if(SpawnedEnemies, [](const Ref<Enemy>& e) { return !e; });
}

void BattleArenaLayout::OnEnemyKilled(Enemy* enemy) {
    // Only deaths of this arena's own enemies count, and only once they were spawned.
    const bool boss = std::any_of(Bosses.begin(), Bosses.end(), [enemy](const Ref<Enemy>& b) { return b.get() == enemy; });
    // A null enemy is one whose body vanished before the relay arrived. It passes this test, and
    // CheckCompleted removes its empty entry.
    if (!m_enemiesSpawned || m_ended || (enemy && !Listed(enemy) && !boss)) return;
    if (enemy) std::erase_if(SpawnedEnemies, [enemy](const Ref<Enemy>& e) { return e.get() == enemy; });
    if (!m_bosses.empty()) {
        // While a boss lives, the death of a minion stops here without a completion check.
        if (HasBossAlive()) return;
        if (m_killAllMinionsOnBossDeath) {
            // A copy keeps the loop valid if a kill changes SpawnedEnemies.
            const auto listed = SpawnedEnemies;
            for (const auto& e : listed)
                if (e && e->Alive) e->SystemKill();
            // Catches placed enemies that are not in the list; the Alive test skips those already
            // dead.
            for (const auto& e : m_existingEnemies)
                if (e && e->Alive) e->SystemKill();
        }
        if (UI_Ingame* ui = UI_Ingame::Instance()) ui->OnBossKilled();
    }
    CheckCompleted();
}

void BattleArenaLayout::CheckCompleted() {
    // Entries of destroyed enemies would otherwise keep the list from running empty. With two
    // minions killed along with the boss, the list still holds 2; their relayed deaths bring it to
    // 1 and then 0, and the last one ends the arena.
    PruneVanished();
    // Enemies killed at once above are still listed until their relayed deaths arrive.
    if (m_ended || !SpawnedEnemies.empty()) return;
    // Set before the call, so that nothing OnArenaEnd leads to can end the fight a second time.
    m_ended = true;
    if (ArenaManager* arenas = ArenaManager::Instance()) arenas->OnArenaEnd();
}

void BattleArenaLayout::Update() {
    if (!m_enemiesSpawned || m_ended || SpawnedEnemies.empty()) return;
    // Covers enemies removed without a reported death. The check runs only when an entry was
    // dropped, as reported deaths are handled in OnEnemyKilled.
    const size_t before = SpawnedEnemies.size();
    PruneVanished();
    if (SpawnedEnemies.size() != before) CheckCompleted();
}

void BattleArenaLayout::Reflect(engine::TypeBuilder<BattleArenaLayout>& t) {
    t.field("m_useForDebug", &BattleArenaLayout::m_useForDebug)
        .field("m_bosses", &BattleArenaLayout::m_bosses)
        .field("m_killAllMinionsOnBossDeath", &BattleArenaLayout::m_killAllMinionsOnBossDeath);
}

// ---- spawn position, surrounding, fences ----

void BattleArenaSpawnPos::Reflect(engine::TypeBuilder<BattleArenaSpawnPos>& t) {
    t.field("m_battleArenaSize", &BattleArenaSpawnPos::m_battleArenaSize);
}

void BattleArenaFence::Activate() {
    if (m_appearVFX) m_appearVFX->Play();
}

void BattleArenaFence::Reflect(engine::TypeBuilder<BattleArenaFence>& t) {
    t.field("m_appearVFX", &BattleArenaFence::m_appearVFX);
}

namespace {
void SetContent(const Ref<engine::GameObject>& content, bool on) {
    if (content) content->SetActive(on);
}
void SetFences(const std::vector<Ref<BattleArenaFence>>& fences, bool on, bool activate) {
    for (const auto& fence : fences) {
        if (!fence) continue;
        fence->gameObject()->SetActive(on);
        if (activate) fence->Activate();
    }
}
}  // namespace

// Both sides are hidden before the fight and shown during it. On completion the north side is
// hidden and the south side stays, without replaying the appear effect. An arena set up as
// completed goes straight to that last case.
void BattleArenaSurrounding::SetState(Arena::STATE state) {
    switch (state) {
        case Arena::STATE::Pending:
            SetContent(m_northMiscContent, false);
            SetContent(m_southMiscContent, false);
            SetFences(m_northFences, false, false);
            SetFences(m_southFences, false, false);
            break;
        case Arena::STATE::Active:
            SetContent(m_northMiscContent, true);
            SetContent(m_southMiscContent, true);
            SetFences(m_northFences, true, true);
            SetFences(m_southFences, true, true);
            break;
        case Arena::STATE::Completed:
            SetContent(m_northMiscContent, false);
            SetFences(m_northFences, false, false);
            SetContent(m_southMiscContent, true);
            SetFences(m_southFences, true, false);
            break;
    }
}

void BattleArenaSurrounding::Reflect(engine::TypeBuilder<BattleArenaSurrounding>& t) {
    t.field("m_northMiscContent", &BattleArenaSurrounding::m_northMiscContent)
        .field("m_southMiscContent", &BattleArenaSurrounding::m_southMiscContent)
        .field("m_northFences", &BattleArenaSurrounding::m_northFences)
        .field("m_southFences", &BattleArenaSurrounding::m_southFences);
}

ENGINE_REGISTER(BattleArena);
ENGINE_REGISTER(BattleArenaLayout);
ENGINE_REGISTER(BattleArenaSpawnPos);
ENGINE_REGISTER(BattleArenaFence);
ENGINE_REGISTER(BattleArenaSurrounding);
