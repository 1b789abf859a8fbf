/*
 * Builds a small battle world in code, so a test can choose spawner counts, threat and health and
 * know what must follow. SetUp makes the managers and the world; a test then picks a threat cap,
 * names the single enemy template, builds an arena and calls Initialize on it itself. MakeArena
 * keeps the new layout in the shared `layout` member, which Groups and RelayAll read. Deaths are
 * relayed to the arena manager by the test, once the enemies exist.
 */
#pragma once
// Arenas, layouts, spawn groups and enemies built in code, with sheets of known threat and health.
#include <string>
#include <vector>

#include "combat/Enemy.h"
#include "combat/EnemyBehaviour.h"
#include "combat/EnemySpawnGroup.h"
#include "combat/EnemySpawner.h"
#include "engine/GameObject.h"
#include "engine/Player.h"
#include "engine/Time.h"
#include "foundation/GameManager.h"
#include "foundation/MetaData.h"
#include "levels/ArenaManager.h"
#include "levels/BattleArena.h"
#include "levels/BattleArenaLibrary.h"
#include "levels/Level.h"
#include "levels/World.h"
#include "levels/WorldManager.h"
#include "support/EngineTest.h"

namespace arenatest {

class ArenaTest : public testsupport::EngineTest {
protected:
    ArenaTest() : EngineTest("tests/levels/arena_fixtures") {}
    void SetUp() override {
        EngineTest::SetUp();
        MetaData::ResetForTests();
        // The index is static and outlives a test; -1 matches no layout, so the first draw does
        // not depend on an earlier test's last one.
        BattleArenaLibrary::m_previousBAIndex = -1;
        engine::GameObject::Create("WorldManager")->AddComponent<WorldManager>();
        arenas = engine::GameObject::Create("ArenaManager")->AddComponent<ArenaManager>();
        world = engine::GameObject::Create("World")->AddComponent<World>();
        WorldManager::set_World(world);
        SetCap("Cap10");
    }
    void TearDown() override {
        EngineTest::TearDown();
        MetaData::ResetForTests();
        BattleArenaLibrary::m_previousBAIndex = -1;
    }

    // The row is passed as the object's name. A later call makes a new Level current and leaves
    // the earlier object in the scene.
    void SetCap(const std::string& levelRow) {
        WorldManager::set_Level(engine::GameObject::Create(levelRow)->AddComponent<Level>());
    }

    // An enemy of sheet row `id`, parked far away; usable as a template too.
    Enemy* MakeEnemy(const std::string& id, engine::Transform* parent = nullptr) {
        engine::GameObject* g = engine::GameObject::Create(id);
        if (parent) g->transform()->SetParent(parent, false);
        else g->transform()->set_position({0.f, 0.f, -500.f});
        auto* e = g->AddComponent<Enemy>();
        e->ID = id;
        g->AddComponent<EnemyBehaviour>();
        return e;
    }
    // The world's only enemy template, so every draw returns it.
    engine::GameObject* UseTemplate(const std::string& id) {
        // Replaces the whole enemy list, so a second call switches the template instead of adding
        // one.
        engine::GameObject* t = MakeEnemy(id)->gameObject();
        world->Enemies = {engine::Ref<engine::GameObject>(t)};
        return t;
    }

    // Spawners stand one unit apart along x: three of them sit at 0, 1 and 2. Zero gives a group
    // with no spawners.
    EnemySpawnGroup* MakeGroup(engine::Transform* parent, int spawners, float z = 0.f) {
        engine::GameObject* g = engine::GameObject::Create("Group");
        g->transform()->SetParent(parent, false);
        g->transform()->set_localPosition({0.f, 0.f, z});
        auto* group = g->AddComponent<EnemySpawnGroup>();
        for (int i = 0; i < spawners; ++i) {
            engine::GameObject* s = engine::GameObject::Create("Spawner_" + std::to_string(i));
            s->transform()->SetParent(g->transform(), false);
            s->transform()->set_localPosition({static_cast<float>(i), 0.f, 0.f});
            s->AddComponent<EnemySpawner>();
        }
        return group;
    }

    // An arena with its own layout holding one spawn group per entry of `groups`.
    BattleArena* MakeArena(const std::vector<int>& groups, BattleArena::TYPE type = BattleArena::TYPE::Default) {
        engine::GameObject* a = engine::GameObject::Create("Arena");
        a->transform()->set_position({0.f, 0.f, 10.f});
        auto* arena = a->AddComponent<BattleArena>();
        arena->m_type = type;
        engine::GameObject* l = engine::GameObject::Create("Layout");
        l->transform()->SetParent(a->transform(), false);
        layout = l->AddComponent<BattleArenaLayout>();
        // With its own layout set, the arena needs no library. `layout` now points at this arena's
        // layout, so Groups and RelayAll no longer see an earlier arena.
        arena->m_customLayout = layout;
        for (size_t i = 0; i < groups.size(); ++i) MakeGroup(l->transform(), groups[i], static_cast<float>(i));
        return arena;
    }
    std::vector<EnemySpawnGroup*> Groups() const { return layout->GetComponentsInChildren<EnemySpawnGroup>(true); }

    // Forwards each death of the enemy to the arena manager, as the game manager does in a fight.
    void Relay(Enemy* e) {
        // Call it once per enemy, since a second subscription would report the same death twice.
        // The cast holds because the handler sits on an Enemy.
        e->Died.Subscribe([this](Destroyable* d) { arenas->OnEnemyKilled(static_cast<Enemy*>(d)); });
    }
    // Reaches just the enemies spawned by now; call it after the spawn.
    void RelayAll() {
        for (const auto& e : layout->SpawnedEnemies)
            if (e) Relay(e.get());
    }

    static void RunSeconds(float seconds) {
        const float end = engine::Time::time() + seconds;
        // Waits on game time, so a test that stops the clock must use RunFrames. The small
        // tolerance saves an extra frame when summed frame times fall just short of the end.
        engine::Player::RunUntil([&] { return engine::Time::time() >= end - 1e-5f; }, 100000);
    }

    ArenaManager* arenas = nullptr;
    World* world = nullptr;
    BattleArenaLayout* layout = nullptr;
};

}  // namespace arenatest
