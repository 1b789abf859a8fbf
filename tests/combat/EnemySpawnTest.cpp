// Spawn points, spawn groups, summon areas and splitting on death.
#include <gtest/gtest.h>

#include "combat/EnemySpawnArea.h"
#include "combat/SplitToObjectsOnDeath.h"
#include "engine/Random.h"
#include "levels/ArenaFixture.h"

namespace {

using arenatest::ArenaTest;
using STATE = Arena::STATE;
using engine::Vector3;

// Runs spawn groups, single spawn points, summon areas and split-on-death copies in a simulated
// scene, and checks which enemies appear, where, and which arena they belong to. Spawning is
// partly delayed, so the tests send a request, step time to just before or just after the delay,
// then look at the scene and at the layout's SpawnedEnemies list. That list is the common thread:
// an arena stays active while enemies remain in it and completes once they are dead. ActiveArena
// has to run before guard is used. The two derived fixtures build a summon area and a splitting
// enemy on top of it.
class EnemySpawnTest : public ArenaTest {
protected:
    // A started arena whose layout spawned one enemy, the guard, which keeps it open.
    BattleArena* ActiveArena() {
        UseTemplate("Enemy_Three");
        BattleArena* arena = MakeArena({1});
        arena->Initialize(STATE::Pending);
        arenas->StartArena(arena);
        // Just over a second, so the arena's enemy has appeared before the list is indexed below.
        RunSeconds(1.05f);
        // EXPECT rather than ASSERT, because a fatal gtest assertion can only be used in a
        // function returning void and this one returns the arena.
        EXPECT_EQ(layout->SpawnedEnemies.size(), 1u);
        guard = layout->SpawnedEnemies[0].get();
        Relay(guard);
        return arena;
    }
    // Null until ActiveArena has run; a plain pointer that does not keep the enemy alive.
    Enemy* guard = nullptr;
    // Counts only enemies that have been initialised. Templates made with MakeEnemy carry the same
    // ID but are not initialised, so they do not distort the result.
    static int Count(const std::string& id) {
        int n = 0;
        for (Enemy* e : engine::World::FindObjectsOfType<Enemy>())
            n += e->ID == id && e->Initialized;
        return n;
    }
};

TEST_F(EnemySpawnTest, ABattleGroupFillsItsFirstPointsAndBindsThemToTheArena) {
    engine::GameObject* t = UseTemplate("Enemy_Three");
    BattleArena* arena = MakeArena({5, 5});
    arena->Initialize(STATE::Pending);
    auto groups = Groups();
    // Two enemies are asked of the first group and none of the second, so the total of two below
    // can only come from the first.
    groups[0]->InitializeBattleArena(arena, t, 2);
    groups[1]->InitializeBattleArena(arena, t, 0);
    // No time is run after this: a battle group spawns within the call, unlike an open-world
    // group, which waits a second.
    groups[0]->ActivateBattleArena(arena);
    groups[1]->ActivateBattleArena(arena);
    auto made = groups[0]->GetComponentsInChildren<Enemy>();
    // Fatal on a wrong count, since the loop below indexes both entries.
    ASSERT_EQ(made.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        // Enemy i must stand on point i, so the points are filled from the front and in order.
        EXPECT_NEAR(glm::distance(made[i]->transform()->position(), groups[0]->m_spawners[i]->transform()->position()), 0.f,
                    1e-4f);
        EXPECT_TRUE(made[i]->Initialized);
        EXPECT_EQ(made[i]->Behaviour()->BattleArena.get(), arena);
    }
    EXPECT_EQ(layout->SpawnedEnemies.size(), 2u);
    // An activated group with a count of zero stays empty.
    EXPECT_TRUE(groups[1]->GetComponentsInChildren<Enemy>().empty());
}

TEST_F(EnemySpawnTest, AnOpenWorldGroupUnderAnInactiveObjectIsMarkedAndNeverSpawns) {
    UseTemplate("Enemy_Three");
    engine::GameObject* holder = engine::GameObject::Create("Holder");
    EnemySpawnGroup* group = MakeGroup(holder->transform(), 2);
    holder->SetActive(false);
    // The holder is inactive, so this call uses up the group's single activation without spawning
    // anything.
    group->ActivateOpenWorld();
    EXPECT_TRUE(group->m_activated);
    holder->SetActive(true);
    // The object is active again, but the group is already marked, so this second call has no
    // effect. The 1.5 s that follow outlast the one-second delay and rule out a late spawn.
    group->ActivateOpenWorld();
    RunSeconds(1.5f);
    EXPECT_EQ(Count("Enemy_Three"), 0);

    // An active one spawns one enemy per point after a second, at the scene's root.
    EnemySpawnGroup* live = MakeGroup(engine::GameObject::Create("Live")->transform(), 3);
    live->ActivateOpenWorld();
    RunSeconds(0.5f);
    EXPECT_EQ(Count("Enemy_Three"), 0);
    // 1.1 s in total, past the one-second delay. The count is then exactly 3; the two points of
    // the first group would make it 5 if they had spawned as well.
    RunSeconds(0.6f);
    EXPECT_EQ(Count("Enemy_Three"), 3);
    for (Enemy* e : engine::World::FindObjectsOfType<Enemy>())
        if (e->Initialized) {
            // Open-world enemies are not children of their group, whereas battle enemies are found
            // under theirs.
            EXPECT_EQ(e->transform()->parent(), nullptr);
            EXPECT_FALSE(e->Behaviour()->BattleArena);
        }
}

TEST_F(EnemySpawnTest, APredefinedTemplateWinsAndAPointWithoutAnyTemplateYieldsNothing) {
    engine::GameObject* other = MakeEnemy("Enemy_Four")->gameObject();
    engine::GameObject* fixed = MakeEnemy("Enemy_Zero")->gameObject();
    auto* spawner = engine::GameObject::Create("Point")->AddComponent<EnemySpawner>();
    // Neither the argument nor the point supplies a template, so the result is null rather than a
    // failure.
    EXPECT_EQ(spawner->InstantiateEnemy(nullptr), nullptr);
    spawner->m_predefinedEnemyTemplate = fixed;
    // Both templates are present here; the point's own one, Enemy_Zero, must beat the Enemy_Four
    // passed in.
    Enemy* made = spawner->InstantiateEnemy(other);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->ID, "Enemy_Zero");
    // InstantiateEnemy only makes the copy; initialising it is left to the caller.
    EXPECT_FALSE(made->Initialized);

    // In a battle group the point with no template is skipped and the next one still spawns.
    BattleArena* arena = MakeArena({2});
    arena->Initialize(STATE::Pending);
    EnemySpawnGroup* group = Groups()[0];
    // The returned count is discarded; the call has to stay ahead of the line below, which indexes
    // m_spawners.
    group->SpawnerCount();
    group->m_spawners[1]->m_predefinedEnemyTemplate = fixed;
    // Two enemies are requested with no shared template: point 0 has nothing to copy, point 1 has
    // its own, so one enemy results.
    group->InitializeBattleArena(arena, nullptr, 2);
    group->ActivateBattleArena(arena);
    auto inGroup = group->GetComponentsInChildren<Enemy>();
    ASSERT_EQ(inGroup.size(), 1u);
    EXPECT_EQ(inGroup[0]->ID, "Enemy_Zero");
}

class SpawnAreaTest : public EnemySpawnTest {
protected:
    // A null parent gives an area outside any arena, which is the case that must be refused. The
    // template is a separate scene enemy that is never initialised.
    EnemySpawnArea* MakeArea(engine::Transform* parent) {
        engine::GameObject* g = engine::GameObject::Create("Area");
        if (parent) g->transform()->SetParent(parent, false);
        auto* area = g->AddComponent<EnemySpawnArea>();
        area->m_enemyTemplate = MakeEnemy("Enemy_Zero")->gameObject();
        // Full extents, not half: a summon may lie up to 2 from the centre in x and up to 1 in z.
        area->m_area = {4.f, 2.f};
        return area;
    }
};

TEST_F(SpawnAreaTest, TheCapCountsTrackedEnemiesUntilTheirObjectsAreGone) {
    BattleArena* arena = ActiveArena();
    EnemySpawnArea* area = MakeArea(arena->transform());
    // All three requests go in before any time passes, so they wait out the delay together.
    for (int i = 0; i < 3; ++i) area->SpawnEnemy(area->GetPosition());
    RunSeconds(1.05f);
    ASSERT_EQ(area->m_enemies.size(), 3u);
    for (const auto& e : area->m_enemies) {
        const Vector3 d = e->transform()->position() - area->transform()->position();
        EXPECT_LE(std::abs(d.x), 2.f);
        EXPECT_LE(std::abs(d.z), 1.f);
        EXPECT_EQ(e->Behaviour()->BattleArena.get(), arena);
    }
    EXPECT_EQ(layout->SpawnedEnemies.size(), 4u);  // the guard and the three summons
    // A fourth request while three are tracked is dropped, so the count stays at three after the
    // delay.
    area->SpawnEnemy(area->GetPosition());
    RunSeconds(1.05f);
    EXPECT_EQ(area->m_enemies.size(), 3u);
    // A dead body still counts; once removed, the next request goes through.
    area->m_enemies[0]->SystemKill();
    area->SpawnEnemy(area->GetPosition());
    RunSeconds(1.05f);
    EXPECT_EQ(area->m_enemies.size(), 3u);
    engine::World::Destroy(area->m_enemies[0]->gameObject());
    // The frame lets the destruction take effect, so the next request finds a free place.
    engine::Player::RunFrames(1);
    area->SpawnEnemy(area->GetPosition());
    RunSeconds(1.05f);
    // Two survivors plus the new summon, 3 - 1 + 1. The newcomer is appended last, hence index 2
    // below.
    EXPECT_EQ(area->m_enemies.size(), 3u);
    EXPECT_TRUE(area->m_enemies[2]->Alive);
}

TEST_F(SpawnAreaTest, SummonsAreCancelledByACompletedArenaAndRefusedWithoutOne) {
    BattleArena* arena = ActiveArena();
    EnemySpawnArea* area = MakeArea(arena->transform());
    area->SpawnEnemy(area->GetPosition());
    // Set directly while the summon is still waiting, so the arena's state must be looked at again
    // when the delay ends.
    arena->State = STATE::Completed;
    RunSeconds(1.05f);
    EXPECT_TRUE(area->m_enemies.empty());
    EXPECT_EQ(Count("Enemy_Zero"), 0);

    EnemySpawnArea* loose = MakeArea(nullptr);
    // Emptied so that the single error expected at the end is the one raised by the refused
    // request.
    errors.clear();
    loose->SpawnEnemy(loose->GetPosition());
    RunSeconds(1.05f);
    EXPECT_TRUE(loose->m_enemies.empty());
    EXPECT_EQ(Count("Enemy_Zero"), 0);
    EXPECT_EQ(errors.size(), 1u);
}

class SplitTest : public EnemySpawnTest {
protected:
    Enemy* MakeSplitter(BattleArena* arena) {
        Enemy* e = MakeEnemy("Enemy_Four");
        e->transform()->set_position({3.f, 0.f, 3.f});
        auto* split = e->gameObject()->AddComponent<SplitToObjectsOnDeath>();
        split->m_spawnRadius = 1.5f;
        // Two enemies and one plain object, so the list also covers an entry with no Enemy
        // component. Copies reports only the two enemies.
        split->m_spawnObjects = {engine::Ref<engine::GameObject>(MakeEnemy("Enemy_Zero")->gameObject()),
                                 engine::Ref<engine::GameObject>(MakeEnemy("Enemy_Zero")->gameObject()),
                                 engine::Ref<engine::GameObject>(engine::GameObject::Create("Puddle"))};
        e->Initialize(::Team::Enemy, 0.f);
        // The binding follows initialisation; with a null arena the splitter stays unbound.
        if (arena) e->Behaviour()->SetBattleArena(arena);
        Relay(e);
        return e;
    }
    // Finds the split results by ID. The two templates share it, but they are skipped because they
    // are not initialised.
    std::vector<Enemy*> Copies() {
        std::vector<Enemy*> out;
        for (Enemy* e : engine::World::FindObjectsOfType<Enemy>())
            if (e->ID == "Enemy_Zero" && e->Initialized) out.push_back(e);
        return out;
    }
};

TEST_F(SplitTest, CopiesJoinALiveArenaAfterATenthAndKeepItOpen) {
    BattleArena* arena = ActiveArena();
    Enemy* splitter = MakeSplitter(arena);
    splitter->SystemKill();
    splitter->SystemKill();  // splits once
    // At 0.05 s the tenth of a second has not passed; the next run brings it to 0.15 s.
    RunSeconds(0.05f);
    EXPECT_TRUE(Copies().empty());
    RunSeconds(0.1f);
    auto copies = Copies();
    ASSERT_EQ(copies.size(), 2u);
    for (Enemy* c : copies) {
        EXPECT_LE(glm::distance(c->transform()->position(), Vector3(3.f, 0.f, 3.f)), 1.5f + 1e-4f);
        EXPECT_EQ(c->Behaviour()->BattleArena.get(), arena);
        Relay(c);
    }
    RunSeconds(0.3f);
    EXPECT_EQ(layout->SpawnedEnemies.size(), 3u);  // the guard and both copies
    guard->SystemKill();
    RunSeconds(0.25f);
    // With the guard dead, only the two copies in the list hold the arena open. Without their
    // registration it would have completed here.
    EXPECT_EQ(arena->State, STATE::Active);
    for (Enemy* c : copies) c->SystemKill();
    RunSeconds(0.25f);
    EXPECT_EQ(arena->State, STATE::Completed);
}

TEST_F(SplitTest, CopiesOfAnEnemyOutlivingItsCompletedArenaAreNotBoundToIt) {
    // Bound before the fight, as placed enemies are, so the start no longer lists it.
    UseTemplate("Enemy_Three");
    BattleArena* arena = MakeArena({1});
    arena->Initialize(STATE::Pending);
    // Bound to the arena but absent from SpawnedEnemies, which is why the list holds only one
    // enemy after the start.
    Enemy* splitter = MakeSplitter(arena);
    arenas->StartArena(arena);
    RunSeconds(1.05f);
    ASSERT_EQ(layout->SpawnedEnemies.size(), 1u);
    Relay(layout->SpawnedEnemies[0].get());
    // The only listed enemy dies, so the arena completes although the splitter still lives.
    layout->SpawnedEnemies[0]->SystemKill();
    RunSeconds(0.25f);
    ASSERT_EQ(arena->State, STATE::Completed);
    splitter->SystemKill();
    RunSeconds(0.3f);
    auto copies = Copies();
    ASSERT_EQ(copies.size(), 2u);
    // The copies are still made, but a completed arena must neither adopt them nor list them
    // again.
    for (Enemy* c : copies) EXPECT_FALSE(c->Behaviour()->BattleArena);
    EXPECT_TRUE(layout->SpawnedEnemies.empty());
    EXPECT_EQ(arena->State, STATE::Completed);
}

}  // namespace
