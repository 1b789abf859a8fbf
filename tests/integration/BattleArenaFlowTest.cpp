// Plays the first room's battle arena in "Game": the hero walks in, the fences close, the arena fills to the
// threat cap from its layout, every listed enemy dies, the run is checkpointed and the exit opens.
#include <gtest/gtest.h>

#include <cmath>

#include "combat/Enemy.h"
#include "combat/EnemySpawnGroup.h"
#include "engine/Player.h"
#include "engine/Random.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "foundation/GameManager.h"
#include "foundation/GenericGameEvents.h"
#include "foundation/SaveGeneric.h"
#include "foundation/SaveLevelInProgress.h"
#include "hero/PlayerCharacterLibrary.h"
#include "hero/PlayerIngame.h"
#include "levels/ArenaManager.h"
#include "levels/BattleArena.h"
#include "levels/DifficultyManager.h"
#include "levels/LevelCreation.h"
#include "levels/LevelManager.h"
#include "levels/LevelTestWorlds.h"
#include "menus/LoadingScreen.h"
#include "support/EngineTest.h"
#include "support/TempDataDir.h"
#include "ui/IngameMarkers.h"

using engine::GameObject; using engine::Player; using engine::Vector3;
using RT = LevelRoom::TYPE;
using STATE = Arena::STATE;

namespace {

// Builds a three-room Forest level in memory, so that loading "Game" plays a known course. The
// test relies on the Battle room being first in the list, as it takes room 0.
class BattleArenaFlow : public testsupport::EngineTest {
protected:
    BattleArenaFlow() { Save::Generic::ResetForTests(); }
    ~BattleArenaFlow() override { Save::Generic::ResetForTests(); }
    void SetUp() override {
        EngineTest::SetUp();
        // The saved run is static. Without this reset, the later check that SaveData has a value
        // could be met by a run left from an earlier test.
        Save::LevelInProgress::ResetForTests();
        engine::World::Instantiate(engine::Resources::Load<GameObject>("Templates/Managers/PlayerCharacterLibrary"));
        // A fixed seed, set before the world and level are made, keeps random choices the same
        // from one execution to the next.
        engine::Random::InitState(5);
        forest = leveltest::MakeWorld("Forest", ::World::IDENTIFIER::Forest);
        // A single enemy kind means each spawn adds the same threat, which the expected count in
        // the test depends on.
        forest->Enemies = {engine::Ref<GameObject>(engine::Resources::Load<GameObject>("Templates/Enemies/Enemy_Slime"))};
        level = leveltest::AddLevel(forest, "Forest_Level1", {RT::Battle, RT::Exploration, RT::Gate}, "Forest_Boss_01");
        leveltest::PlayCampaign(forest, level);
    }
    void TearDown() override {
        Save::LevelInProgress::ResetForTests();
        EngineTest::TearDown();
    }
    static void RunSeconds(float seconds) {
        const float end = engine::Time::time() + seconds;
        // Waits on engine time, not on a number of frames. The 1e-5 margin keeps float rounding
        // from costing an extra frame, and 100000 is only a bound against waiting forever.
        Player::RunUntil([&] { return engine::Time::time() >= end - 1e-5f; }, 100000);
    }
    // An unset reference counts as off, and so does a fence whose parent is inactive.
    static bool On(const engine::Ref<BattleArenaFence>& f) { return f && f->gameObject()->activeInHierarchy(); }

    testsupport::TempDataDir data;
    ::World* forest = nullptr;
    Level* level = nullptr;
};

// Follows one arena through Pending, Active and Completed, checking fences, scene mode and the
// current arena at each change, and at the end the stored checkpoint against the live objects.
TEST_F(BattleArenaFlow, EnteringFillsTheArenaToTheCapAndKillingItsEnemiesCompletesIt) {
    engine::SceneManager::LoadScene("Game");
    ASSERT_TRUE(Player::RunUntil([] { return LoadingScreen::LoadingCompleted; }, 60));
    Player::RunFrames(30);
    PlayerIngame* hero = PlayerIngame::Instance();
    ASSERT_NE(hero, nullptr);
    ArenaManager* arenas = ArenaManager::Instance();
    ASSERT_NE(arenas, nullptr);
    LevelRoom* room = LevelManager::Instance()->m_levelRooms.at(0);
    BattleArena* arena = room->GetComponentInChildren<BattleArena>();
    ASSERT_NE(arena, nullptr);
    ASSERT_TRUE(arena->Layout);
    ASSERT_TRUE(arena->m_surrounding);
    BattleArenaSurrounding* s = arena->m_surrounding.get();
    EXPECT_EQ(arena->State, STATE::Pending);
    // The ground marker at the entrance shows until the fight starts.
    engine::Ref<BattleArenaIndicator> marker(arena->GetComponentInChildren<BattleArenaIndicator>());
    ASSERT_TRUE(marker);
    ASSERT_NE(marker->Animator(), nullptr);
    EXPECT_TRUE(marker->Animator()->gameObject()->activeSelf());
    EXPECT_FALSE(marker->Animator()->isPlaying());
    EXPECT_FALSE(On(s->m_northFences.at(0)));
    EXPECT_FALSE(On(s->m_southFences.at(0)));

    // Walk in through the start trigger.
    auto* body = hero->GetComponent<engine::Rigidbody>();
    // Moves the physics body so that the trigger notices it. Each step covers 0.1 along z, so the
    // hero walks at most 200 * 0.1 = 20 units and stops as soon as the arena leaves Pending.
    for (int i = 0; i < 200 && arena->State == STATE::Pending; ++i) {
        body->MovePosition(body->transform()->position() + Vector3(0, 0, 0.1f));
        Player::Step(0.02);
    }
    ASSERT_EQ(arena->State, STATE::Active);
    ASSERT_TRUE(marker);
    EXPECT_TRUE(marker->Animator()->IsPlaying("Marker_Disappear"));
    EXPECT_EQ(arenas->CurrentArena.get(), arena);
    EXPECT_EQ(GameManager::SceneMode(), GameManager::SCENEMODE::Battle);
    EXPECT_TRUE(On(s->m_northFences[0]));
    EXPECT_TRUE(On(s->m_southFences[0]));

    // After the indicator second the groups hold what the cap allows.
    RunSeconds(1.1f);
    const int cap = DifficultyManager::ThreatLevelCap();
    const int threat = forest->Enemies[0]->GetComponent<Enemy>()->ThreatLevel();
    // With a threat of 0 the sum would never pass the cap, and the calculation below would simply
    // fill every spawner.
    ASSERT_GT(threat, 0);
    int sum = 0;
    size_t expected = 0;
    for (const auto& group : arena->Layout->m_enemySpawnGroups) {
        int n = 0;
        // The cap is tested before an enemy is added, so the last one may exceed it: with a cap of
        // 10 and a threat of 4 the sum goes 4, 8, 12 and three enemies spawn. The sum carries over
        // between groups, so later groups may stay empty.
        while (n < group->SpawnerCount() && sum <= cap) {
            ++n;
            sum += threat;
        }
        EXPECT_EQ(group->GetComponentsInChildren<Enemy>().size(), static_cast<size_t>(n));
        expected += static_cast<size_t>(n);
    }
    ASSERT_GT(expected, 0u);
    ASSERT_EQ(arena->Layout->SpawnedEnemies.size(), expected);

    int completions = 0;
    // Subscribed before the first kill, so that a completion coming too early would be counted as
    // well.
    GenericGameEvents::BattleArenaCompleted.Subscribe([&] { ++completions; });
    // A copy, because the layout's own list shrinks as enemies die.
    const auto listed = arena->Layout->SpawnedEnemies;
    // Spares the last enemy: of three listed, 0 and 1 die. The arena must stay Active until that
    // one falls too.
    for (size_t i = 0; i + 1 < listed.size(); ++i) listed[i]->SystemKill();
    RunSeconds(0.3f);
    EXPECT_EQ(arena->State, STATE::Active);
    EXPECT_EQ(arena->Layout->SpawnedEnemies.size(), 1u);
    listed.back()->SystemKill();
    RunSeconds(0.3f);

    EXPECT_EQ(arena->State, STATE::Completed);
    // The marker is held in a Ref, which turns false once its object is destroyed; a raw pointer
    // could not be tested this way.
    EXPECT_FALSE(marker) << "the marker goes with the fight";
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(arenas->CurrentArena.get(), nullptr);
    EXPECT_EQ(GameManager::SceneMode(), GameManager::SCENEMODE::Open);
    // Only the north fence, ahead of the hero's walk, opens again; the south one stays shut
    // behind.
    EXPECT_FALSE(On(s->m_northFences[0]));
    EXPECT_TRUE(On(s->m_southFences[0]));
    ASSERT_TRUE(Save::LevelInProgress::SaveData.has_value());
    // The stored record holds the run as its owners had it at completion.
    const auto stored = Save::Generic::GetRecord<Save::LevelInProgress::Data>("LevelInProgressData");
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(*stored, *Save::LevelInProgress::SaveData);
    const Vector3 p = arena->transform()->position();
    // Floor and integer conversion differ below zero: -0.5 is stored as -1, where plain conversion
    // would give 0.
    EXPECT_EQ(stored->BattleArenaCoordinates, glm::ivec3(std::floor(p.x), std::floor(p.y), std::floor(p.z)));
    EXPECT_EQ(stored->WorldIndex, forest->Index());
    EXPECT_EQ(stored->LevelIndex, level->Index());
    // With both indices above 0, a record whose indices were left at zero could not pass the two
    // comparisons above.
    EXPECT_GT(stored->WorldIndex, 0);
    EXPECT_GT(stored->LevelIndex, 0);
    EXPECT_EQ(stored->DifficultyRoomIndex, DifficultyManager::DifficultyRoomIndex);
    EXPECT_EQ(stored->Stage, GameManager::Instance()->Stage);
    EXPECT_GT(hero->MaxHealth, 0.f);
    EXPECT_EQ(stored->PlayerHealth, hero->Health);
    EXPECT_EQ(stored->PlayerMaxHealth, hero->MaxHealth);
    // Compared with a small tolerance, since the hero's body is still simulated between the
    // checkpoint and this check.
    EXPECT_LT(glm::distance(stored->PlayerPosition, hero->transform()->position()), 1e-3f);
    auto* strategy = dynamic_cast<LevelCreation_Default*>(LevelManager::Instance()->m_levelCreation.get());
    ASSERT_NE(strategy, nullptr);
    EXPECT_FALSE(stored->RoomSequence.empty());
    EXPECT_EQ(stored->RoomSequence, strategy->PredefinedRoomSequence);
    EXPECT_EQ(stored->LevelCreationRoomIndex, strategy->LevelCreationRoomIndex);
    // The message is evaluated only when the check fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(errors.empty()) << errors.front();
}

}  // namespace
