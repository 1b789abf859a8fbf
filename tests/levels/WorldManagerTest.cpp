// The authored worlds under the world manager: the current world from
// "LastWorldID", neighbours, scene draws and the game-start fallback.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "engine/Resources.h"
#include "foundation/GameManager.h"
#include "LevelsFixture.h"
#include "engine/ContentCheck.h"
#include "levels/EnvironmentManager.h"
#include "levels/WorldEffect.h"
#include "levels/WorldManager.h"

using testsupport::LevelsTest;

namespace {

// Runs against the shipped Worlds template instead of worlds built in code. The manager keeps its
// state in statics, so the tests read and change it through the class and need the instance only
// to check which manager is in charge.
class AuthoredWorldsTest : public LevelsTest {
protected:
    AuthoredWorldsTest() : LevelsTest("") {}
    // Instantiating the template brings up the manager. A second call returns the first instance
    // again, which the test for duplicate managers relies on.
    WorldManager* Boot() {
        auto* tmpl = engine::Resources::Load<engine::GameObject>("Templates/Worlds");
        EXPECT_NE(tmpl, nullptr);
        engine::World::Instantiate(tmpl);
        return WorldManager::Instance();
    }
    // Looks worlds up by their data ID, skipping empty entries, and gives null for an unknown
    // name.
    static World* ByName(const std::string& name) {
        for (const auto& w : WorldManager::m_allWorlds)
            if (w && w->DataID() == name) return w.get();
        return nullptr;
    }
};

TEST_F(AuthoredWorldsTest, CurrentWorldAtStartComesFromLastWorldIdClampedToThePlayableWorlds) {
    ASSERT_NE(Boot(), nullptr);
    ASSERT_EQ(WorldManager::m_worlds.size(), 3u);
    ASSERT_NE(WorldManager::World(), nullptr);
    EXPECT_EQ(WorldManager::World()->ID, World::IDENTIFIER::Forest);
    EXPECT_EQ(WorldManager::Level(), nullptr);

    // SetWorld also saves the position of the world in the campaign; Winter is second, so 1 is
    // stored.
    WorldManager::SetWorld(ByName("Winter"));
    EXPECT_EQ(Save::Generic::Get<int>("LastWorldID", -1), 1);
    // LastWorldIndex passes on the saved number as it is, while MostRecentWorld clamps it to the
    // three worlds: 99 becomes 2, Waterworld, and -4 becomes 0, Forest.
    Save::Generic::Set<int>("LastWorldID", 99);
    EXPECT_EQ(WorldManager::LastWorldIndex(), 99);
    EXPECT_EQ(WorldManager::MostRecentWorld(), ByName("Waterworld"));
    Save::Generic::Set<int>("LastWorldID", -4);
    EXPECT_EQ(WorldManager::MostRecentWorld(), ByName("Forest"));
}

TEST_F(AuthoredWorldsTest, ASecondManagerDestroysItselfAndKeepsTheFirstOnesState) {
    WorldManager* first = Boot();
    WorldManager::SetWorld(ByName("Winter"));
    Boot();
    // Gives the duplicate a frame to remove itself, so the checks see the state after its
    // destruction.
    engine::Player::RunFrames(1);
    EXPECT_EQ(WorldManager::Instance(), first);
    EXPECT_EQ(WorldManager::World(), ByName("Winter"));
}

TEST_F(AuthoredWorldsTest, NeighboursStopAtBothEndsOfTheCampaign) {
    // The campaign order is Forest, Winter, Waterworld. Asking beyond either end, or from null,
    // gives null without wrapping round, whereas an unknown index also logs an error.
    Boot();
    World* forest = ByName("Forest");
    World* winter = ByName("Winter");
    World* water = ByName("Waterworld");
    EXPECT_EQ(WorldManager::GetPreviousWorld(forest), nullptr);
    EXPECT_EQ(WorldManager::GetPreviousWorld(winter), forest);
    EXPECT_EQ(WorldManager::GetNextWorld(winter), water);
    EXPECT_EQ(WorldManager::GetNextWorld(water), nullptr);
    EXPECT_EQ(WorldManager::GetNextWorld(nullptr), nullptr);
    EXPECT_EQ(WorldManager::GetWorldByIndex(7), nullptr);
    EXPECT_EQ(errors.back(), "Couldn't find World with index: 7");
}

TEST_F(AuthoredWorldsTest, BossSceneOnlyForTheLastEntryInTheDefaultMode) {
    Boot();
    World* forest = ByName("Forest");
    WorldManager::set_World(forest);
    Level* level = forest->GetLevelByIndex(1);
    ASSERT_NE(level, nullptr);
    // The boss scene belongs to this index alone. One past it gives an empty name instead of
    // reading beyond the sequence.
    const int last = static_cast<int>(level->Sequence.size()) - 1;
    ASSERT_EQ(level->Sequence.back(), LevelRoom::TYPE::Quest);

    GameManager::SetGameMode(GameManager::GAMEMODE::Default);
    EXPECT_EQ(level->GetSceneBySequenceIndex(last), "Forest_Boss_01");
    EXPECT_EQ(level->GetSceneBySequenceIndex(1), "Forest_Gate_01");
    EXPECT_EQ(level->GetSceneBySequenceIndex(last + 1), "");

    // From here on the mode is Infinity, and every entry must draw from the world's ordinary scene
    // lists. The same last index that gave the boss scene above now gives an empty name and an
    // error.
    GameManager::SetGameMode(GameManager::GAMEMODE::Infinity);
    Level* endless = forest->InfinityLevel.get();
    ASSERT_NE(endless, nullptr);
    const std::set<std::string> fromLists = {"Forest_Battle_01", "Forest_Reward_01", "Forest_Exploration_01",
                                             "Forest_Gate_01"};
    for (int i = 0; i < static_cast<int>(endless->Sequence.size()); ++i)
        EXPECT_TRUE(fromLists.contains(endless->GetSceneBySequenceIndex(i))) << i;
    // A boss entry asked for by room type yields nothing.
    EXPECT_EQ(level->GetSceneBySequenceIndex(last), "");
    EXPECT_EQ(errors.back(), "You shouldn't try to find Quest scenes like this!");
}

TEST_F(AuthoredWorldsTest, GameStartFallsBackToTheFirstWorldAndLevelWithoutSavingAndMakesTheEffects) {
    Boot();
    // Differs from the index of the fallback world, which is 0, so saving the fallback would show
    // as a changed value.
    Save::Generic::Set<int>("LastWorldID", 2);
    // Without a current world, OnGameStart has to choose one itself, and the level along with it.
    WorldManager::set_World(nullptr);
    WorldManager::OnGameStart();
    World* forest = ByName("Forest");
    EXPECT_EQ(WorldManager::World(), forest);
    EXPECT_EQ(WorldManager::Level(), forest->Levels.front().get());
    EXPECT_EQ(Save::Generic::Get<int>("LastWorldID", -1), 2);
    ASSERT_EQ(forest->m_worldEffects.size(), forest->WorldEffects.size());
    for (const auto& effect : forest->m_worldEffects) {
        ASSERT_TRUE(effect);
        // The effects must be copies living in the scene, one for each entry of WorldEffects, and
        // not the template assets themselves.
        EXPECT_FALSE(effect->gameObject()->isAsset());
    }
}

TEST_F(AuthoredWorldsTest, SetLevelMakesItsThemeCurrent) {
    Boot();
    Level* level = ByName("Winter")->GetLevelByName("Frozen Falls");
    ASSERT_NE(level, nullptr);
    // One call changes two managers: the level becomes current here, and its ThemeSetup becomes
    // current in EnvironmentManager.
    WorldManager::SetLevel(level);
    EXPECT_EQ(WorldManager::Level(), level);
    EXPECT_EQ(EnvironmentManager::Theme(), level->ThemeSetup.get());
    EXPECT_EQ(ByName("Winter")->GetLevelByName("Nowhere"), nullptr);
    EXPECT_EQ(errors.back(), "Couldn't find Level with name: Nowhere");
}

TEST_F(AuthoredWorldsTest, EveryWorldOffersTheBaseSkills) {
    Boot();
    for (const auto& w : WorldManager::m_worlds) {
        std::set<std::string> names;
        // Empty skill entries are skipped. The rest are compared by object name, so the order of
        // the list does not matter.
        for (const auto& s : w->Skills)
            if (s) names.insert(s->gameObject()->name());
        for (const char* skill : {"Skill_AttackBoost", "Skill_AttackSpeedBoost", "Skill_HealthBoost"})
            EXPECT_TRUE(names.contains(skill)) << w->DataID() << " " << skill;
    }
}

// Sheet rows of the fixture folder.
class SheetWorldsTest : public LevelsTest {};

TEST_F(SheetWorldsTest, MinibossScenesAreAllUsedOnceBeforeAnyRepeats) {
    World* world = MakeWorld("Alpha");
    world->MinibossScenes = {"M1", "M2", "M3"};
    // Fills the pool of unused miniboss scenes, from which each draw removes one. After three
    // draws all names have come up and the pool is empty.
    world->Initialize();
    std::set<std::string> drawn;
    for (int i = 0; i < 3; ++i) drawn.insert(world->GetSceneByRoomType(LevelRoom::TYPE::Miniboss));
    EXPECT_EQ(drawn, (std::set<std::string>{"M1", "M2", "M3"}));
    EXPECT_TRUE(world->m_availableMinibossScenes.empty());
    // Drawing from the empty pool refills it with all three scenes and takes one, which leaves 2.
    EXPECT_TRUE(drawn.contains(world->GetMinibossScene()));
    EXPECT_EQ(world->m_availableMinibossScenes.size(), 2u);
}

TEST_F(SheetWorldsTest, EmptySceneListsAndEnemyListsYieldNothingWithAnError) {
    World* world = MakeWorld("Alpha");
    for (auto type : {LevelRoom::TYPE::Battle, LevelRoom::TYPE::Miniboss, LevelRoom::TYPE::Fairy}) {
        // Cleared for each type, so that exactly one error per request can be checked.
        errors.clear();
        EXPECT_EQ(world->GetSceneByRoomType(type), "");
        EXPECT_EQ(errors.size(), 1u);
    }
    // A type value without a scene list of its own ends in the general not-found error, also with
    // an empty name.
    EXPECT_EQ(world->GetSceneByRoomType(static_cast<LevelRoom::TYPE>(9)), "");
    EXPECT_EQ(errors.back(), "Couldn't find scene with name: ");
    EXPECT_EQ(world->GetRandomEnemyTemplate(), nullptr);
}

TEST_F(SheetWorldsTest, StageCountDependsOnTheSequencing) {
    Level* level = MakeLevel("Alpha_Level1");
    level->Sequence = {LevelRoom::TYPE::Battle, LevelRoom::TYPE::Gate, LevelRoom::TYPE::Reward, LevelRoom::TYPE::Gate,
                       LevelRoom::TYPE::Quest};
    EXPECT_EQ(level->GetStageCount(), 5);
    // The same five entries now count as 3, the number of entries that are not gates.
    level->m_usingNewSequencing = true;
    EXPECT_EQ(level->GetStageCount(), 3);
}

TEST_F(SheetWorldsTest, MissingRowsReadAsMinusOneAndEmpty) {
    Level* level = MakeLevel("NoSuchLevel");
    EXPECT_EQ(level->Index(), -1);
    EXPECT_EQ(level->Name(), "");
    EXPECT_EQ(level->ThreatLevelBase(), -1);
    // Beta does have a row, so its index and name are real values; only the name of its infinity
    // level is empty.
    World* world = MakeWorld("Beta");
    EXPECT_EQ(world->Index(), 2);
    EXPECT_EQ(world->Name(), "Beta World");
    EXPECT_EQ(world->InfinityLevelName(), "");
}

TEST_F(SheetWorldsTest, AZeroMultiplierIsReadAgainEveryTimeAndAPositiveOneIsCached) {
    Level* level = MakeLevel("Alpha_Zero");
    EXPECT_FLOAT_EQ(level->EnemyHealthMultiplierBase(), 0.f);
    // A reference into the loaded sheet, so changing the text changes what the next uncached read
    // sees. After 0 the new 1.5 is picked up; once 1.5 is cached, 2.5 is ignored.
    auto& cell = MetaData::WorldData.Rows.find("Alpha_Zero")->second.find("EnemyHealthMultiplierBase")->second;
    cell = "1.5";
    EXPECT_FLOAT_EQ(level->EnemyHealthMultiplierBase(), 1.5f);
    cell = "2.5";
    EXPECT_FLOAT_EQ(level->EnemyHealthMultiplierBase(), 1.5f);
}

TEST_F(SheetWorldsTest, ContentCheckNamesALevelWithoutASheetRow) {
    const auto problems = engine::ContentCheck::Run();
    const auto has = [&](const std::string& text) {
        return std::any_of(problems.begin(), problems.end(),
                           [&](const std::string& p) { return p.find(text) != std::string::npos; });
    };
    EXPECT_TRUE(has("level Alpha_Level9 has no row in the sheet"));
    // The counterpart to the check above: a level with a row must not be named, so the content
    // check cannot pass by listing every level.
    EXPECT_FALSE(has("level Alpha_Level1 has no row"));
    EXPECT_TRUE(has("world Alpha has no skills"));
}

}  // namespace
