// The gauntlet level data: the difficulty record and the sheet values of the shipped levels.
#include <gtest/gtest.h>

#include "engine/Resources.h"
#include "foundation/MetaData.h"
#include "levels/Gauntlet_Level.h"
#include "support/EngineTest.h"

namespace {

// Checks how a difficulty index turns into multipliers and threat caps, and that a shipped level
// takes its index from its sheet row. The first test calls the static calculation directly; the
// second loads a level asset, which must have its parts linked before its values are read. Sheet
// data is static, so it is reset on both sides of each test, after the engine's set-up and after
// its tear-down.
class GauntletLevel : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        MetaData::ResetForTests();
    }
    void TearDown() override {
        EngineTest::TearDown();
        MetaData::ResetForTests();
    }
};

TEST_F(GauntletLevel, DifficultyRecordFollowsTheDifficultyIndex) {
    struct Case {
        float d;
        Gauntlet_Level::DifficultyData want;
    };
    // Every field is linear in d. ThreatCapBase is 100 + 4 * d and ThreatCapRoom 40 + 6 * d, so d
    // = 3 gives 112 and 58; CoinMul is 0.05 + 0.45 * d, so it gives 1.4.
    const Case cases[] = {
        {0.f, {0.f, 0.2f, 0.f, 0.1f, 100.f, 40.f, 0.05f}},
        {10.f, {4.5f, 0.5f, 4.5f, 0.2f, 140.f, 100.f, 4.55f}},
        {3.f, {1.35f, 0.29f, 1.35f, 0.13f, 112.f, 58.f, 1.4f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "d = " << c.d);
        const Gauntlet_Level::DifficultyData got = Gauntlet_Level::DifficultyFor(c.d);
        EXPECT_NEAR(got.EnemyHPMulBase, c.want.EnemyHPMulBase, 1e-4f);
        EXPECT_NEAR(got.EnemyHPMulRoom, c.want.EnemyHPMulRoom, 1e-4f);
        EXPECT_NEAR(got.EnemyDmgMulBase, c.want.EnemyDmgMulBase, 1e-4f);
        EXPECT_NEAR(got.EnemyDmgMulRoom, c.want.EnemyDmgMulRoom, 1e-4f);
        EXPECT_NEAR(got.ThreatCapBase, c.want.ThreatCapBase, 1e-3f);
        EXPECT_NEAR(got.ThreatCapRoom, c.want.ThreatCapRoom, 1e-3f);
        EXPECT_NEAR(got.CoinMul, c.want.CoinMul, 1e-4f);
    }
}

TEST_F(GauntletLevel, TheShippedLevelsReadTheirRowAndKeepTheCachedValues) {
    auto* level = engine::Resources::Load<Gauntlet_Level>("Templates/Gauntlet/Gauntlet_ValleyOfDoom_3");
    ASSERT_NE(level, nullptr);
    ASSERT_TRUE(level->Mode && level->Biome && level->RoomSequence && level->Difficulty && level->Skills &&
                level->Weapon && level->Hero && level->Enemies);
    EXPECT_FALSE(level->RoomSequence->Sequence.empty());
    EXPECT_EQ(level->Index(), MetaData::GetInt("Gauntlet_ValleyOfDoom_3", "Index", MetaData::GauntletData));
    EXPECT_EQ(level->DifficultyIndex(), 5);
    level->Initialize();
    // Initialize fills the record from the row's index of 5: 100 + 4 * 5 = 120.
    EXPECT_NEAR(level->BaseDifficulty.ThreatCapBase, 120.f, 1e-3f);
    level->m_difficultyIndex = 7;  // a cached value above 0 is kept
    EXPECT_EQ(level->DifficultyIndex(), 7);
    // Zero counts as not cached, so this removes the forced 7 from the loaded asset.
    level->m_difficultyIndex = 0;
}

}  // namespace
