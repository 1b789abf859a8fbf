/*
 * Checks which levels and worlds count as completed or unlocked. A completed level is stored in
 * Progress::CompletedLevels as one text made of display names, and the queries are answered from
 * that list together with the order of the worlds in WorldManager. The fixture builds three small
 * worlds and marks the launch as valid, without which completions are not recorded. The counters
 * for perks and villagers are separate and live in Save::Generic.
 */
#include <gtest/gtest.h>

#include "economy/Progress.h"
#include "foundation/Initializer.h"
#include "foundation/SaveGeneric.h"
#include "levels/Level.h"
#include "levels/World.h"
#include "levels/WorldManager.h"
#include "support/EngineTest.h"
#include "support/TempDataDir.h"

namespace {

// Worlds and levels named as the Worlds sheet's rows, so their names come from it.
class ProgressTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        forest = MakeWorld("Forest", World::IDENTIFIER::Forest, {"Forest_Level1", "Forest_Level2", "Forest_Level3", "Forest_Level4"});
        winter = MakeWorld("Winter", World::IDENTIFIER::Winter, {"Winter_Level1", "Winter_Level2", "Winter_Level3", "Winter_Level4"});
        water = MakeWorld("Waterworld", World::IDENTIFIER::Waterworld, {"Waterworld_Level1", "Waterworld_Level2"});
        // The order matters: a world's unlocking depends on the one before it in this list.
        WorldManager::m_worlds = {forest, winter, water};
        Initializer::ValidInitialization = true;
    }
    void TearDown() override {
        // The list is static and would otherwise hold on to this test's worlds.
        WorldManager::m_worlds.clear();
        EngineTest::TearDown();
    }
    static World* MakeWorld(const char* name, World::IDENTIFIER id, std::vector<const char*> levels) {
        auto* w = engine::GameObject::Create(name)->AddComponent<World>();
        w->ID = id;
        for (const char* l : levels) w->Levels.push_back(engine::GameObject::Create(l)->AddComponent<Level>());
        return w;
    }
    static void Complete(World* w, std::initializer_list<int> levelNumbers) {
        // Numbers start at 1 and indices at 0. A 0 here would turn into a huge index in the cast.
        for (int n : levelNumbers) Progress::OnLevelCompleted(w, w->Levels[static_cast<size_t>(n - 1)]);
    }
    World *forest = nullptr, *winter = nullptr, *water = nullptr;
};

TEST_F(ProgressTest, ACompletionIsNamedByTheDisplayNames) {
    Complete(forest, {1});
    ASSERT_EQ(Progress::CompletedLevels.size(), 1u);
    EXPECT_EQ(Progress::CompletedLevels[0], "Whisperwood Mossy Trail");
    EXPECT_TRUE(Progress::IsLevelCompleted(forest, forest->Levels[0]));
    EXPECT_FALSE(Progress::IsLevelCompleted(forest, forest->Levels[1]));

    // Twice is appended twice and changes nothing else.
    Complete(forest, {1});
    EXPECT_EQ(Progress::CompletedLevels.size(), 2u);
    // The list holds two entries for the same level, but the count goes by levels and stays at 1.
    EXPECT_EQ(Progress::UnlockedLevelCountInWorld(forest), 1);

    // What the backend loader hands back counts the same.
    Progress::SetLevelCompleted("Whisperwood Fern Hollow");
    EXPECT_TRUE(Progress::IsLevelCompleted(forest, forest->Levels[1]));
    Progress::Reset();
    EXPECT_TRUE(Progress::CompletedLevels.empty());
}

TEST_F(ProgressTest, WithoutAValidLaunchNothingIsRecorded) {
    Initializer::ValidInitialization = false;
    Complete(forest, {1});
    EXPECT_TRUE(Progress::CompletedLevels.empty());
}

TEST_F(ProgressTest, AWorldOpensAtThreeCompletedLevelsOfThePreviousOne) {
    EXPECT_TRUE(Progress::IsWorldUnlocked(forest));
    EXPECT_FALSE(Progress::IsWorldUnlocked(winter));
    Complete(forest, {1, 2});
    EXPECT_FALSE(Progress::IsWorldUnlocked(winter));
    Complete(forest, {3});
    EXPECT_TRUE(Progress::IsWorldUnlocked(winter));
    // The three completed levels lie in the first world and do not count towards the third, which
    // looks at the second.
    EXPECT_FALSE(Progress::IsWorldUnlocked(water));
    EXPECT_FALSE(Progress::IsWorldCompleted(forest));

    // Out of order counts too: any three levels of the previous world.
    Progress::Reset();
    Complete(forest, {1, 2, 4});
    EXPECT_TRUE(Progress::IsWorldUnlocked(winter));
    // Level 3 is missing here, yet the world counts as completed, while levels 1 to 3 above did
    // not suffice: the last level decides.
    EXPECT_TRUE(Progress::IsWorldCompleted(forest));
}

TEST_F(ProgressTest, NextLockedAndFurthestLevels) {
    // Nothing completed: the first level of the first world.
    EXPECT_EQ(Progress::GetNextLockedLevelForWorld(forest), forest->Levels[0].get());
    // World and level indices count from 1 here.
    EXPECT_EQ(Progress::GetFurthestUnlockedWorldIndex(), 1);
    EXPECT_EQ(Progress::GetFurthestUnlockedLevelIndex(), 1);
    EXPECT_EQ(Progress::GetFurthestUnlockedLevel(), forest->Levels[0].get());

    Complete(forest, {1, 2, 3, 4});
    EXPECT_EQ(Progress::GetNextLockedLevelForWorld(forest), forest->Levels[3].get());  // all done: the last
    // The completed first world opened the second, so the search moves on to it.
    EXPECT_EQ(Progress::GetFurthestUnlockedWorldIndex(), 2);
    // The furthest world has no completed level yet.
    EXPECT_EQ(Progress::GetFurthestUnlockedLevelIndex(), 1);
    EXPECT_EQ(Progress::GetFurthestUnlockedLevel(), winter->Levels[0].get());

    Complete(winter, {1, 2});
    // Two levels are done, so the third is the furthest one open.
    EXPECT_EQ(Progress::GetFurthestUnlockedLevelIndex(), 3);
    EXPECT_EQ(Progress::GetFurthestUnlockedLevel(), winter->Levels[2].get());
}

TEST_F(ProgressTest, AllUnlockedLevelsStopAtTheFirstLevelThatIsNeither) {
    // A five-level first world: levels 1 to 3 done, 4 next, 5 ends the walk.
    forest->Levels.push_back(engine::GameObject::Create("Forest_Endless")->AddComponent<Level>());
    // Three completions are enough to open the second world, yet the walk ends inside the first,
    // so none of the second world's levels are expected.
    Complete(forest, {1, 2, 3});
    ASSERT_TRUE(Progress::IsWorldUnlocked(winter));
    // The range covers levels 1 to 4 and leaves out the fifth.
    const std::vector<Level*> expected(forest->Levels.begin(), forest->Levels.begin() + 4);
    EXPECT_EQ(Progress::GetAllUnlockedLevels(), expected);

    // A fully completed world is walked through to the next world's next level.
    Progress::Reset();
    // With the fifth level still there, completing four would leave the walk in this world.
    forest->Levels.pop_back();
    Complete(forest, {1, 2, 3, 4});
    std::vector<Level*> all;
    for (const auto& level : forest->Levels) all.push_back(level.get());
    all.push_back(winter->Levels[0].get());
    EXPECT_EQ(Progress::GetAllUnlockedLevels(), all);
}

TEST_F(ProgressTest, EmptyCatalogueAndWorldsWithoutLevelsAreSafe) {
    WorldManager::m_worlds.clear();
    EXPECT_EQ(Progress::GetFurthestUnlockedWorldIndex(), 0);
    // The level index is 1 even with no worlds at all; the world index of 0 and the null level are
    // what tell the cases apart.
    EXPECT_EQ(Progress::GetFurthestUnlockedLevelIndex(), 1);
    EXPECT_EQ(Progress::GetFurthestUnlockedLevel(), nullptr);
    EXPECT_TRUE(Progress::GetAllUnlockedLevels().empty());

    World* bare = MakeWorld("City", World::IDENTIFIER::City, {});
    EXPECT_EQ(Progress::GetNextLockedLevelForWorld(bare), nullptr);
    // A world without levels has no last level to complete and does not count as completed.
    EXPECT_FALSE(Progress::IsWorldCompleted(bare));
    EXPECT_FALSE(Progress::IsWorldUnlocked(bare));  // no fourth playable world
}

TEST_F(ProgressTest, CountersLiveInTheLocalStore) {
    // Only this test touches the local store, so it clears it itself. The closing reset runs
    // before data goes out of scope.
    Save::Generic::ResetForTests();
    testsupport::TempDataDir data;
    EXPECT_EQ(Progress::PerksGained(), 0);
    EXPECT_EQ(Progress::VillagersSaved(), 0);
    Progress::OnPerkGained();
    Progress::OnPerkGained();
    Progress::OnVillagerSaved();
    EXPECT_EQ(Progress::PerksGained(), 2);
    // Reading the key directly shows that the count was written to the store.
    EXPECT_EQ(Save::Generic::Get<int>("PerksGained", 0), 2);
    EXPECT_EQ(Progress::VillagersSaved(), 1);
    Save::Generic::ResetForTests();
}

}  // namespace
