/*
 * Checks the experience curve, gains and level-ups of a run, along with the account experience
 * that grows beside it. The fixture logs three static events as words, so tests can compare their
 * order. AddXP raises the run and account totals but leaves the level alone; SetCurrentLevel and
 * OnLevelUp move the level and its bounds.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "economy/Attributes.h"
#include "economy/PermaLevels.h"
#include "economy/XPLevels.h"
#include "engine/GameObject.h"
#include "foundation/SaveGeneric.h"
#include "support/EngineTest.h"
#include "support/TempDataDir.h"

namespace {

class XPLevelsTest : public testsupport::EngineTest {
protected:
    // Save data is static, so it is reset before and after each test to keep account experience
    // from carrying over.
    XPLevelsTest() { Save::Generic::ResetForTests(); }
    ~XPLevelsTest() override { Save::Generic::ResetForTests(); }
    void SetUp() override {
        EngineTest::SetUp();
        XPLevels::_OnXPLevelSet.Subscribe([this] { events.push_back("set"); });
        XPLevels::_OnLevelUp.Subscribe([this] { events.push_back("up"); });
        XPLevels::_OnXPReceived.Subscribe([this] { events.push_back("xp"); });
        xp = engine::GameObject::Create("XPLevels")->AddComponent<XPLevels>();
        // The static functions work through this instance, so it must be registered as soon as the
        // component is added.
        ASSERT_EQ(XPLevels::Instance(), xp);
        PermaLevels::OnGameStart();
        // Drops the events raised during setup, so each test starts with an empty log.
        events.clear();
    }
    // As a member it is built before the constructor body and removed after the destructor body,
    // so it exists during both save resets.
    testsupport::TempDataDir data;
    XPLevels* xp = nullptr;
    std::vector<std::string> events;
};

// The requirement must rise strictly from level to level. A new run spans levels 0 and 1, hence
// bounds of 0 and 141.33.
TEST_F(XPLevelsTest, RequirementCurveAndTheBoundsSetAtCreation) {
    const std::pair<int, float> cases[] = {{0, 0.f}, {1, 141.33f}, {2, 347.54f}, {10, 2810.f}};
    for (auto [level, req] : cases) EXPECT_NEAR(XPLevels::GetXPRequirementAtLevel(level), req, 0.01f) << level;
    for (int level = 0; level < 12; ++level)
        EXPECT_LT(XPLevels::GetXPRequirementAtLevel(level), XPLevels::GetXPRequirementAtLevel(level + 1));
    EXPECT_EQ(xp->CurrentLevelIndex, 0);
    EXPECT_FLOAT_EQ(xp->MinValue, 0.f);
    EXPECT_NEAR(xp->MaxValue, 141.33f, 0.01f);
}

// The boost is a percentage: 10 becomes 15, then 3 becomes 3.3. The run keeps the fraction and
// reaches 18.3, while the account takes whole points and reaches 18.
TEST_F(XPLevelsTest, GainsApplyTheBoostToTheRunAndTruncateForTheAccount) {
    const int accountStart = PermaLevels::CurrentXP();
    Attributes::XpGainBoost = 50.f;
    xp->AddXP(10);
    EXPECT_FLOAT_EQ(xp->XP, 15.f);
    EXPECT_EQ(PermaLevels::CurrentXP(), accountStart + 15);

    Attributes::XpGainBoost = 10.f;
    xp->AddXP(3);
    EXPECT_NEAR(xp->XP, 18.3f, 1e-4f);
    EXPECT_EQ(PermaLevels::CurrentXP(), accountStart + 18);
    // A gain never moves the level by itself.
    EXPECT_EQ(xp->CurrentLevelIndex, 0);
    EXPECT_EQ(events, (std::vector<std::string>{"xp", "xp"}));
}

// The limit depends on the level index and not on the points. At index 9, 2900 points already
// exceed the 2810 needed for level 10, yet gains are accepted until OnLevelUp moves the index to
// 10.
TEST_F(XPLevelsTest, TheTopRefusesFurtherExperience) {
    XPLevels::SetCurrentLevel(9);
    xp->XP = 2700.f;
    xp->AddXP(200);
    EXPECT_FLOAT_EQ(xp->XP, 2900.f);
    EXPECT_FALSE(XPLevels::MaxLevelReached());

    XPLevels::OnLevelUp();
    EXPECT_EQ(xp->CurrentLevelIndex, 10);
    EXPECT_TRUE(XPLevels::MaxLevelReached());
    events.clear();
    const int account = PermaLevels::CurrentXP();
    xp->AddXP(50);
    EXPECT_FLOAT_EQ(xp->XP, 2900.f);
    EXPECT_EQ(PermaLevels::CurrentXP(), account);
    // A refused gain raises no event either, so listeners never hear of experience that was not
    // given.
    EXPECT_TRUE(events.empty());
}

// The bounds are set before the level-up event, so its listeners already see the new range.
TEST_F(XPLevelsTest, EveryLevelUpSetsTheNextBoundsThenRaisesTheLevelUp) {
    XPLevels::OnLevelUp();
    XPLevels::OnLevelUp();
    EXPECT_EQ(xp->CurrentLevelIndex, 2);
    EXPECT_NEAR(xp->MinValue, 347.54f, 0.01f);
    EXPECT_EQ(events, (std::vector<std::string>{"set", "up", "set", "up"}));

    // Past the top as well: one gain can cross both remaining bounds.
    XPLevels::SetCurrentLevel(10);
    // OnLevelUp does not stop at level 10: it goes on to 11, with the requirements of 11 and 12 as
    // bounds.
    XPLevels::OnLevelUp();
    EXPECT_EQ(xp->CurrentLevelIndex, 11);
    EXPECT_FLOAT_EQ(xp->MinValue, XPLevels::GetXPRequirementAtLevel(11));
    EXPECT_FLOAT_EQ(xp->MaxValue, XPLevels::GetXPRequirementAtLevel(12));
}

// A level of -3 is raised to 0 and logged as an error, leaving usable bounds.
TEST_F(XPLevelsTest, ANegativeRestoredLevelIsTakenAsZero) {
    XPLevels::SetCurrentLevel(-3);
    EXPECT_EQ(xp->CurrentLevelIndex, 0);
    EXPECT_FLOAT_EQ(xp->MinValue, 0.f);
    EXPECT_FALSE(errors.empty());
}

// The first instance must stay registered; otherwise the static functions would act on a new
// component without the run's 40 points.
TEST_F(XPLevelsTest, ASecondInstanceRemovesItselfAndKeepsTheRunsState) {
    xp->XP = 40.f;
    engine::GameObject* second = engine::GameObject::Create("Second");
    second->AddComponent<XPLevels>();
    EXPECT_EQ(XPLevels::Instance(), xp);
    EXPECT_FLOAT_EQ(xp->XP, 40.f);
}

}  // namespace
