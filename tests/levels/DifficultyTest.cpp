// Enemy multipliers and threat cap from the current level's sheet row.
#include <gtest/gtest.h>

#include "LevelsFixture.h"
#include "levels/DifficultyManager.h"
#include "levels/WorldManager.h"

using testsupport::LevelsTest;

namespace {

// Checks the static difficulty values against the level's sheet row and a room index that the
// tests write directly. A multiplier is a base plus a step for each room, so the tests move the
// index and read the values back. Manager and level are set up separately because each can be
// missing, and either gap must give the fallback values. Index, start room and level are static,
// so a test sets what it depends on before it reads.
class DifficultyTest : public LevelsTest {
protected:
    void WithManager() { engine::GameObject::Create("WorldManager")->AddComponent<WorldManager>(); }
};

TEST_F(DifficultyTest, MultipliersGrowPerRoomAndTheThreatCapDoesNot) {
    WithManager();
    WorldManager::set_Level(MakeLevel("Alpha_Level1"));
    struct Case {
        int room;
        float health, damage;
    };
    // Health grows by 0.25 a room and damage by 0.5, so room 2 gives 1 + 2 * 0.25 = 1.5 and 2 + 2
    // * 0.5 = 3.
    for (Case c : {Case{0, 1.f, 2.f}, Case{1, 1.25f, 2.5f}, Case{2, 1.5f, 3.f}}) {
        DifficultyManager::DifficultyRoomIndex = c.room;
        EXPECT_FLOAT_EQ(DifficultyManager::DifficultyMultiplierHealth(), c.health) << c.room;
        EXPECT_FLOAT_EQ(DifficultyManager::DifficultyMultiplierDamage(), c.damage) << c.room;
        EXPECT_EQ(DifficultyManager::ThreatLevelCap(), 15) << c.room;
    }
}

TEST_F(DifficultyTest, WithoutALevelOrAManagerEveryValueFallsBackInsteadOfFailing) {
    // The menu: a manager but no level.
    WithManager();
    // A non-zero index shows that the 0.3 fallback does not scale with the room.
    DifficultyManager::DifficultyRoomIndex = 4;
    EXPECT_FLOAT_EQ(DifficultyManager::DifficultyMultiplierHealth(), 0.3f);
    EXPECT_FLOAT_EQ(DifficultyManager::DifficultyMultiplierDamage(), 0.3f);
    EXPECT_EQ(DifficultyManager::ThreatLevelCap(), 0);
    // A level set but no manager alive.
    engine::World::DestroyImmediate(WorldManager::Instance()->gameObject());
    // The level is set after the manager is gone, so a level alone must not be enough to leave the
    // fallback.
    WorldManager::set_Level(MakeLevel("Alpha_Level1"));
    EXPECT_FLOAT_EQ(DifficultyManager::DifficultyMultiplierHealth(), 0.3f);
    EXPECT_EQ(DifficultyManager::ThreatLevelCap(), 0);
}

TEST_F(DifficultyTest, GameStartResetsToTheStartRoomAndOpenedGatesCount) {
    DifficultyManager::DifficultyRoomIndex = 7;
    DifficultyManager::StartRoomIndex = 2;
    // The leftover 7 must be overwritten, not added to: the index becomes 2, and two completed
    // rooms then make it 4.
    DifficultyManager::OnGameStart();
    EXPECT_EQ(DifficultyManager::DifficultyRoomIndex, 2);
    DifficultyManager::OnRoomCompleted();
    DifficultyManager::OnRoomCompleted();
    EXPECT_EQ(DifficultyManager::DifficultyRoomIndex, 4);
    // A resumed run continues from its saved index.
    WithManager();
    WorldManager::set_Level(MakeLevel("Alpha_Level2"));
    DifficultyManager::DifficultyRoomIndex = 5;
    EXPECT_FLOAT_EQ(DifficultyManager::DifficultyMultiplierHealth(), 2.f);
}

}  // namespace
