/*
 * Checks the permanent level and experience that outlast a run. A run starts with OnGameStart,
 * which takes the stored experience as its base; AddXP gathers gains in memory and OnLevelEnd
 * writes the total back. Stored values live in Save::Generic, which the tests also write directly
 * to set up a starting point.
 */
#include <gtest/gtest.h>

#include "economy/PermaLevels.h"
#include "foundation/MetaData.h"
#include "foundation/SaveGeneric.h"
#include "support/EngineTest.h"
#include "support/TempDataDir.h"

namespace {

class PermaLevelsTest : public testsupport::EngineTest {
protected:
    // The store is static and would carry values from one test to the next. The member data is
    // built before this body runs and destroyed after the destructor's body, so both resets happen
    // while it exists.
    PermaLevelsTest() { Save::Generic::ResetForTests(); }
    ~PermaLevelsTest() override { Save::Generic::ResetForTests(); }
    testsupport::TempDataDir data;
};

TEST_F(PermaLevelsTest, RequirementCurve) {
    // The values fit 1000 * (level - 1)^2 + level: level 3 gives 4000 + 3 and level 11 gives
    // 100000 + 11.
    const std::pair<int, float> cases[] = {{1, 1.f}, {2, 1002.f}, {3, 4003.f}, {11, 100011.f}, {101, 10000101.f}};
    for (auto [level, xp] : cases) EXPECT_FLOAT_EQ(PermaLevels::GetXPRequirementAtLevel(level), xp) << level;
    // Strictly rising, so the menu's bar always has a next threshold.
    for (int level = 1; level < 200; ++level)
        EXPECT_LT(PermaLevels::GetXPRequirementAtLevel(level), PermaLevels::GetXPRequirementAtLevel(level + 1));
}

TEST_F(PermaLevelsTest, ARunAddsExperienceThatIsStoredAtTheLevelEnd) {
    EXPECT_EQ(PermaLevels::PermaLevel(), 1);
    EXPECT_EQ(PermaLevels::PermaXP(), 0);
    Save::Generic::Set<int>("PermaXP", 1500);

    PermaLevels::OnGameStart();
    EXPECT_EQ(PermaLevels::GameStartXP, 1500);
    PermaLevels::AddXP(40);
    PermaLevels::AddXP(60);
    // 1500 + 40 + 60 = 1600, while the store still holds the starting value.
    EXPECT_EQ(PermaLevels::CurrentXP(), 1600);
    EXPECT_EQ(PermaLevels::PermaXP(), 1500);  // written only at the level end
    PermaLevels::OnLevelEnd();
    EXPECT_EQ(PermaLevels::PermaXP(), 1600);
    EXPECT_EQ(PermaLevels::GameStartXP, 1500);
}

TEST_F(PermaLevelsTest, ALevelEndWithoutARunStartKeepsTheStoredExperience) {
    Save::Generic::Set<int>("PermaXP", 200000);
    // No OnGameStart came first, so there is no run total to write, and the stored 200000 must not
    // be overwritten by one.
    PermaLevels::OnLevelEnd();
    EXPECT_EQ(PermaLevels::PermaXP(), 200000);
}

TEST_F(PermaLevelsTest, LevelUpRaisesOneLevelAndTheEvent) {
    int raised = 0;
    PermaLevels::_OnLevelUp.Subscribe([&] { ++raised; });
    PermaLevels::OnLevelUp();
    EXPECT_EQ(PermaLevels::PermaLevel(), 2);
    PermaLevels::OnLevelUp();
    EXPECT_EQ(PermaLevels::PermaLevel(), 3);
    EXPECT_EQ(raised, 2);
}

TEST_F(PermaLevelsTest, AtTheCapGainsAreIgnored) {
    const int cap = MetaData::PermaLevelCap();
    // The last step stores cap - 1, which has to be a level of at least 1.
    ASSERT_GT(cap, 1);
    Save::Generic::Set<int>("PermaLevel", cap);
    Save::Generic::Set<int>("PermaXP", 777);
    EXPECT_TRUE(PermaLevels::MaxLevelReached());
    PermaLevels::OnGameStart();
    PermaLevels::AddXP(500);
    PermaLevels::OnLevelEnd();
    EXPECT_EQ(PermaLevels::PermaXP(), 777);

    Save::Generic::Set<int>("PermaLevel", cap - 1);
    EXPECT_FALSE(PermaLevels::MaxLevelReached());
}

TEST_F(PermaLevelsTest, GainsSaturateInsteadOfWrapping) {
    Save::Generic::Set<int>("PermaXP", 2'000'000'000);
    PermaLevels::OnGameStart();
    // The sum would be 4,000,000,000, beyond the int maximum of 2,147,483,647, so it is held at
    // that maximum.
    PermaLevels::AddXP(2'000'000'000);
    EXPECT_EQ(PermaLevels::CurrentXP(), INT_MAX);
}

}  // namespace
