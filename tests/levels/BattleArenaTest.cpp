// Battle arenas: population to the threat cap, the fight from start to completion, the library draw,
// surroundings and the camera box.
#include <gtest/gtest.h>

#include "ArenaFixture.h"
#include "foundation/GenericGameEvents.h"
#include "hero/IngameCamera.h"
#include "levels/LevelCreation.h"

namespace {

using arenatest::ArenaTest;
using STATE = Arena::STATE;
using engine::Vector3;

class BattleArenaTest : public ArenaTest {
protected:
    // Starts the fight and waits through the indicator second.
    void StartAndSpawn(BattleArena* arena, float seconds = 1.05f) {
        // The wait has to pass the spawn before RelayAll, which can subscribe just to enemies
        // already in SpawnedEnemies. The default leaves 0.05 s beyond the one-second indicators.
        arenas->StartArena(arena);
        RunSeconds(seconds);
        RelayAll();
    }
};

// An enemy is let in while the threat sum so far is not above the cap, so the last one may
// overshoot it. With cap 10 and threat 3 the sums before each spawn are 0, 3, 6 and 9, which
// admits four; the sum is then 12 and the second group gets none.
TEST_F(BattleArenaTest, PopulationFillsGroupsInOrderUpToTheThreatCap) {
    struct Case {
        const char* level;
        const char* enemy;
        // One entry per group, in the order the groups are built; `expected` holds the spawn count
        // for the same group and must have the same length.
        std::vector<int> spawners;
        std::vector<int> expected;
    };
    const Case cases[] = {
        {"Cap10", "Enemy_Three", {4, 4}, {4, 0}},   // sum 12 after the first group
        {"Cap10", "Enemy_Four", {5}, {3}},          // the last one takes the sum 2 past the cap
        {"Cap0", "Enemy_Three", {2, 3}, {1, 0}},    // sum 0 <= 0 still lets one in
        {"Cap10", "Enemy_Zero", {3, 5}, {3, 5}},    // threat 0 fills every group
        {"Cap10", "Enemy_Missing", {2}, {2}},       // a missing row reads -1 or 0: fills too
    };
    for (const Case& c : cases) {
        SetCap(c.level);
        engine::GameObject* t = UseTemplate(c.enemy);
        BattleArena* arena = MakeArena(c.spawners);
        arena->Initialize(STATE::Pending);
        // Called directly, so the counts are checked without starting a fight or waiting for the
        // indicators.
        layout->PopulateEnemies();
        auto groups = Groups();
        ASSERT_EQ(groups.size(), c.expected.size());
        for (size_t i = 0; i < groups.size(); ++i) {
            EXPECT_EQ(groups[i]->m_spawnCount, c.expected[i]) << c.level << " " << c.enemy << " group " << i;
            EXPECT_EQ(groups[i]->m_enemyTemplate.get(), t);
            EXPECT_EQ(groups[i]->m_type, EnemySpawnGroup::TYPE::BattleArena);
        }
        // No frame runs inside the loop, so a deferred Destroy would leave this arena standing
        // during the next case.
        engine::World::DestroyImmediate(arena->gameObject());
    }
}

TEST_F(BattleArenaTest, AGroupWithoutSpawnersIsSkippedAndGetsNoTemplate) {
    UseTemplate("Enemy_Three");
    MakeArena({0, 2})->Initialize(STATE::Pending);
    layout->PopulateEnemies();
    auto groups = Groups();
    EXPECT_EQ(groups[0]->m_enemyTemplate.get(), nullptr);
    EXPECT_EQ(groups[0]->m_spawnCount, 0);
    // Two enemies of threat 3 sum to 6, under the cap of 10, so here the number of spawners sets
    // the count and not the cap.
    EXPECT_EQ(groups[1]->m_spawnCount, 2);
}

TEST_F(BattleArenaTest, TheFightSpawnsAfterOneSecondAndCompletesWhenItsOwnEnemiesAreGone) {
    UseTemplate("Enemy_Three");
    BattleArena* arena = MakeArena({3});
    arena->Initialize(STATE::Pending);
    int completions = 0;
    GenericGameEvents::BattleArenaCompleted.Subscribe([&] { ++completions; });
    Enemy* leftover = MakeEnemy("Enemy_Three");
    // Alive and on the enemy side, but not in the layout's SpawnedEnemies, which is what sets it
    // apart from the arena's own enemies.
    leftover->Initialize(::Team::Enemy, 0.f);

    arenas->StartArena(arena);
    EXPECT_EQ(arena->State, STATE::Active);
    EXPECT_EQ(GameManager::SceneMode(), GameManager::SCENEMODE::Battle);
    // A second start does nothing.
    arenas->StartArena(arena);
    RunSeconds(0.5f);
    EXPECT_TRUE(layout->SpawnedEnemies.empty());
    // A leftover open-world enemy dying during the indicator second does not end the fight.
    arenas->OnEnemyKilled(leftover);
    // Brings the wait to 1.05 s, just past the spawn. If the leftover's death counted, an arena
    // with nothing spawned yet would already have completed here.
    RunSeconds(0.55f);
    ASSERT_EQ(layout->SpawnedEnemies.size(), 3u);
    EXPECT_EQ(arena->State, STATE::Active);
    // Has to come after the spawn and before the first kill, or the deaths below would not reach
    // the arena manager.
    RelayAll();
    for (const auto& e : layout->SpawnedEnemies) {
        EXPECT_EQ(e->transform()->parent(), Groups()[0]->transform());
        EXPECT_EQ(e->Behaviour()->BattleArena.get(), arena);
    }

    // Kills reach the arena 0.2 s later.
    Enemy* first = layout->SpawnedEnemies[0].get();
    // The pointers are taken before any kill because the list shrinks as deaths are handled, which
    // would shift the indices.
    Enemy* second = layout->SpawnedEnemies[1].get();
    Enemy* third = layout->SpawnedEnemies[2].get();
    first->SystemKill();
    // At 0.1 s the death is still on its way, so the list keeps three; the next 0.15 s makes 0.25
    // s, past the delay, and leaves two.
    RunSeconds(0.1f);
    EXPECT_EQ(layout->SpawnedEnemies.size(), 3u);
    RunSeconds(0.15f);
    EXPECT_EQ(layout->SpawnedEnemies.size(), 2u);
    second->SystemKill();
    RunSeconds(0.25f);
    EXPECT_EQ(arena->State, STATE::Active);
    // The last one leaves without dying: the arena still completes.
    engine::World::Destroy(third->gameObject());
    // No death is relayed for a destroyed enemy, so there is no 0.2 s to wait out: two frames
    // cover the removal and the arena noticing it.
    engine::Player::RunFrames(2);
    EXPECT_EQ(arena->State, STATE::Completed);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(arenas->CurrentArena.get(), nullptr);
    EXPECT_EQ(GameManager::SceneMode(), GameManager::SCENEMODE::Open);
}

TEST_F(BattleArenaTest, APauseHoldsTheKillRelayAndTheBossArenaStaysCurrentAtItsEnd) {
    UseTemplate("Enemy_Three");
    BattleArena* arena = MakeArena({1});
    arena->Initialize(STATE::Pending);
    StartAndSpawn(arena);
    ASSERT_EQ(layout->SpawnedEnemies.size(), 1u);
    layout->SpawnedEnemies[0]->SystemKill();
    // Stops the clock while the kill is still waiting for its 0.2 s. The delay counts game time,
    // so sixty frames pass without the arena hearing of it.
    engine::Time::SetTimeScale(0.f);
    engine::Player::RunFrames(60);
    EXPECT_EQ(arena->State, STATE::Active);
    // The scale must be back at 1 before RunSeconds, which waits for game time to move.
    engine::Time::SetTimeScale(1.f);
    RunSeconds(0.25f);
    EXPECT_EQ(arena->State, STATE::Completed);

    // In the boss mode the ended arena stays current and the mode does not change.
    BattleArena* other = MakeArena({});
    // Set by hand and ended by hand, since just the handling of the end is tested here. In battle
    // mode the same end clears the current arena and returns to the open mode.
    arenas->CurrentArena = other;
    GameManager::SetSceneMode(GameManager::SCENEMODE::Quest);
    arenas->OnArenaEnd();
    EXPECT_EQ(arenas->CurrentArena.get(), other);
    EXPECT_EQ(GameManager::SceneMode(), GameManager::SCENEMODE::Quest);
}

TEST_F(BattleArenaTest, AnArenaWhoseLayoutSpawnsNothingCompletesAtTheSpawn) {
    SetCap("Cap0");
    UseTemplate("Enemy_Three");
    // It is the group without spawners that leaves nothing to spawn: Cap0 by itself still admits
    // one enemy. With no enemy there is no death to end the fight, so the arena has to complete at
    // the spawn.
    BattleArena* arena = MakeArena({0});
    arena->Initialize(STATE::Pending);
    StartAndSpawn(arena);
    EXPECT_EQ(arena->State, STATE::Completed);
    EXPECT_EQ(arenas->CurrentArena.get(), nullptr);
}

TEST_F(BattleArenaTest, WhenTheModeLeftBattleDuringTheIndicatorsNothingSpawns) {
    UseTemplate("Enemy_Three");
    BattleArena* arena = MakeArena({2});
    arena->Initialize(STATE::Pending);
    arenas->StartArena(arena);
    // The mode changes after the start but before the indicator second is over, so the spawn step
    // must look at the mode again when its time comes.
    GameManager::SetSceneMode(GameManager::SCENEMODE::Open);
    RunSeconds(1.1f);
    EXPECT_TRUE(layout->SpawnedEnemies.empty());
    // Looks under the group as well, inactive children included, so an enemy that was created but
    // not listed would also be caught.
    EXPECT_TRUE(Groups()[0]->GetComponentsInChildren<Enemy>(true).empty());
}

TEST_F(BattleArenaTest, MinibossMinionsDoNotCompleteTheArenaTheBossDeathKillsTheRest) {
    // Threat 0 adds nothing to the sum, so both spawners get a minion whatever the cap.
    UseTemplate("Enemy_Zero");
    BattleArena* arena = MakeArena({2}, BattleArena::TYPE::Miniboss);
    Enemy* boss = MakeEnemy("Enemy_Boss", layout->transform());
    // The boss must be registered before Initialize, which hides it until the fight and sets its
    // health. The expected 2000 is a sheet value of 1000 times 2.
    layout->m_bosses = {engine::Ref<Destroyable>(boss)};
    arena->Initialize(STATE::Pending);
    EXPECT_FALSE(boss->gameObject()->activeSelf());
    // Placed enemies take the sheet health times the level's multiplier (2).
    EXPECT_FLOAT_EQ(boss->MaxHealth, 2000.f);
    StartAndSpawn(arena, 1.55f);  // the boss bar comes 0.5 s before the indicators
    // The boss is placed and not spawned, so it is not in SpawnedEnemies and RelayAll inside
    // StartAndSpawn does not cover it.
    Relay(boss);
    EXPECT_TRUE(boss->gameObject()->activeSelf());
    EXPECT_TRUE(boss->Alive);
    ASSERT_EQ(layout->SpawnedEnemies.size(), 2u);
    Enemy* minionA = layout->SpawnedEnemies[0].get();
    Enemy* minionB = layout->SpawnedEnemies[1].get();

    minionA->SystemKill();
    RunSeconds(0.25f);
    EXPECT_EQ(arena->State, STATE::Active);
    boss->SystemKill();
    // The first wait lets the boss's death arrive and kill the remaining minion. That minion's own
    // death is relayed with the same 0.2 s delay, so a second wait follows before the arena is
    // checked.
    RunSeconds(0.25f);
    EXPECT_FALSE(minionB->Alive);
    RunSeconds(0.25f);
    EXPECT_EQ(arena->State, STATE::Completed);
}

TEST_F(BattleArenaTest, ACompletedArenaTakesNoLayoutAndRemovesItsEnemies) {
    UseTemplate("Enemy_Three");
    BattleArena* arena = MakeArena({2});
    // The Ref turns false once its enemy is destroyed, which a raw pointer could not show.
    engine::Ref<Enemy> placed(MakeEnemy("Enemy_Three", layout->transform()));
    arena->Initialize(STATE::Completed);
    engine::Player::RunFrames(1);
    EXPECT_FALSE(placed);
    // Stays empty although MakeArena gave the arena a custom layout: the Completed state decides.
    EXPECT_FALSE(arena->Layout);
    EXPECT_EQ(arena->State, STATE::Completed);
}

class LibraryTest : public ArenaTest {
protected:
    // Builds a library of inactive layouts with one group of two spawners each. The default
    // debugIndex of -1 equals no loop index, so no layout is marked for debug.
    BattleArenaLibrary* MakeLibrary(int layouts, int debugIndex = -1) {
        engine::GameObject* g = engine::GameObject::Create("Library");
        for (int i = 0; i < layouts; ++i) {
            engine::GameObject* l = engine::GameObject::Create("Layout_" + std::to_string(i));
            l->transform()->SetParent(g->transform(), false);
            l->AddComponent<BattleArenaLayout>()->m_useForDebug = i == debugIndex;
            MakeGroup(l->transform(), 2);
            l->SetActive(false);
        }
        // Added last, with its layouts already in place, because it gathers them as it is added:
        // tests read Layouts without running a frame.
        return g->AddComponent<BattleArenaLibrary>();
    }
};

TEST_F(LibraryTest, DrawsNeverRepeatWithTwoOrMoreLayoutsAndTheDebugSettingPicksItsLayout) {
    BattleArenaLibrary* one = MakeLibrary(1);
    ASSERT_EQ(one->Layouts.size(), 1u);
    // With a single layout the rule against repeats has nothing else to offer, so the same one
    // comes back each time.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(BattleArenaLibrary::GetRandomLayout(), one->Layouts[0].get());
    // Removed at once, or the next library would be the second one and remove itself.
    engine::World::DestroyImmediate(one->gameObject());

    BattleArenaLibrary* two = MakeLibrary(3, 2);
    // A second library removes itself.
    engine::Ref<BattleArenaLibrary> extra(MakeLibrary(1));
    // The surplus library goes when a frame runs, not inside MakeLibrary.
    engine::Player::RunFrames(1);
    EXPECT_FALSE(extra);
    ASSERT_EQ(two->Layouts.size(), 3u);
    BattleArenaLayout* previous = BattleArenaLibrary::GetRandomLayout();
    for (int i = 0; i < 30; ++i) {
        BattleArenaLayout* next = BattleArenaLibrary::GetRandomLayout();
        EXPECT_NE(next, previous);
        previous = next;
    }
    // The flag is static and ArenaTest does not put it back, so the test switches it off again
    // below. It overrides the random draw and picks the layout marked at index 2.
    LevelCreation_Debug::UsePredefinedBALayout = true;
    EXPECT_EQ(BattleArenaLibrary::GetRandomLayout(), two->Layouts[2].get());
    LevelCreation_Debug::UsePredefinedBALayout = false;
}

TEST_F(LibraryTest, AnArenaWithoutItsOwnLayoutTakesAnActiveCopyAtItsSpawnPosition) {
    UseTemplate("Enemy_Three");
    BattleArenaLibrary* library = MakeLibrary(1);
    engine::GameObject* a = engine::GameObject::Create("Arena");
    a->transform()->set_position({0.f, 0.f, 10.f});
    engine::GameObject* pos = engine::GameObject::Create("SpawnPos");
    pos->transform()->SetParent(a->transform(), false);
    // Local to the arena at z 10, so the copy is expected at (1, 0, 10 + 2) = (1, 0, 12).
    pos->transform()->set_localPosition({1.f, 0.f, 2.f});
    pos->AddComponent<BattleArenaSpawnPos>();
    auto* arena = a->AddComponent<BattleArena>();
    arena->Initialize(STATE::Pending);
    ASSERT_TRUE(arena->Layout);
    EXPECT_NE(arena->Layout.get(), library->Layouts[0].get());
    // The library's layouts are inactive, so the copy has to be switched on for its enemies to be
    // able to appear.
    EXPECT_TRUE(arena->Layout->gameObject()->activeInHierarchy());
    EXPECT_EQ(arena->Layout->transform()->parent(), a->transform());
    EXPECT_NEAR(glm::distance(arena->Layout->transform()->position(), Vector3(1.f, 0.f, 12.f)), 0.f, 1e-4f);
    EXPECT_EQ(arena->Layout->m_enemySpawnGroups.size(), 1u);
    // Without a library the arena logs and stays without a layout.
    engine::World::DestroyImmediate(library->gameObject());
    // Emptied first, so the one error counted below comes from the arena that finds no library.
    errors.clear();
    engine::GameObject* b = engine::GameObject::Create("Other");
    auto* other = b->AddComponent<BattleArena>();
    other->Initialize(STATE::Pending);
    EXPECT_FALSE(other->Layout);
    EXPECT_EQ(errors.size(), 1u);
}

TEST_F(ArenaTest, SurroundingStatesSwitchContentAndFences) {
    engine::GameObject* g = engine::GameObject::Create("Surrounding");
    auto* s = g->AddComponent<BattleArenaSurrounding>();
    auto child = [&](const char* name) {
        engine::GameObject* c = engine::GameObject::Create(name);
        c->transform()->SetParent(g->transform(), false);
        return c;
    };
    s->m_northMiscContent = child("North");
    s->m_southMiscContent = child("South");
    s->m_northFences = {engine::Ref<BattleArenaFence>(child("NorthFence")->AddComponent<BattleArenaFence>())};
    s->m_southFences = {engine::Ref<BattleArenaFence>(child("SouthFence")->AddComponent<BattleArenaFence>())};
    struct Case {
        STATE state;
        bool north, south;
    };
    // The order matters: Pending has to switch off children that start active, Active has to bring
    // both sides back, and Completed has to part them, north off and south on. Each flag covers a
    // side's content and its fence.
    for (Case c : {Case{STATE::Pending, false, false}, Case{STATE::Active, true, true},
                   Case{STATE::Completed, false, true}}) {
        s->SetState(c.state);
        EXPECT_EQ(s->m_northMiscContent->activeSelf(), c.north) << static_cast<int>(c.state);
        EXPECT_EQ(s->m_northFences[0]->gameObject()->activeSelf(), c.north) << static_cast<int>(c.state);
        EXPECT_EQ(s->m_southMiscContent->activeSelf(), c.south) << static_cast<int>(c.state);
        EXPECT_EQ(s->m_southFences[0]->gameObject()->activeSelf(), c.south) << static_cast<int>(c.state);
    }
}

TEST_F(ArenaTest, TheCameraGoalIsHeldInsideTheCurrentArenasScaledBox) {
    engine::GameObject* a = engine::GameObject::Create("Arena");
    auto* arena = a->AddComponent<BattleArena>();
    engine::GameObject* box = engine::GameObject::Create("Limits");
    box->transform()->SetParent(a->transform(), false);
    box->transform()->set_position({2.f, 0.f, 10.f});
    box->transform()->set_localScale({2.f, 1.f, 1.f});
    box->AddComponent<Arena_CameraLimits>();  // (5, 5) by default
    box->SetActive(false);                    // found even when inactive
    // The qualified call runs the base Initialize alone, without the layout work of a battle
    // arena.
    arena->Arena::Initialize(STATE::Completed);
    const Vector3 outside(20.f, 1.f, 0.f);
    EXPECT_EQ(IngameCamera::ClampToArenaBox(outside), outside);  // no current arena
    arenas->CurrentArena = arena;
    // The scale of 2 doubles the x reach to 10 while z keeps 5, around the centre (2, 10). The box
    // spans x -8 to 12 and z 5 to 15, so (20, 0) is pulled to (12, 5); the height is left as it
    // is.
    EXPECT_EQ(IngameCamera::ClampToArenaBox(outside), Vector3(12.f, 1.f, 5.f));
    EXPECT_EQ(IngameCamera::ClampToArenaBox({3.f, 2.f, 11.f}), Vector3(3.f, 2.f, 11.f));
}

}  // namespace
