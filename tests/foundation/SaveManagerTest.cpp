/*
 * Checks at which moments SaveManager saves, and that wiping the save data also drops the resume
 * record held in memory. Saves are counted through the log: the fixture listens for the exact
 * message "SAVING", so changing that text breaks the count.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/Player.h"
#include "foundation/GenericGameEvents.h"
#include "foundation/SaveGeneric.h"
#include "foundation/SaveLevelInProgress.h"
#include "foundation/SaveManager.h"
#include "support/EngineTest.h"
#include "support/TempDataDir.h"

namespace {
class SaveManagerTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        m_token = engine::Debug::logMessageReceived().Subscribe(
            [this](const std::string& m, const std::string&, engine::LogType) { saves += m == "SAVING"; });
    }
    // The callback captures this fixture, so it has to be unsubscribed before the fixture is
    // destroyed.
    void TearDown() override {
        engine::Debug::logMessageReceived().Unsubscribe(m_token);
        EngineTest::TearDown();
    }
    int saves = 0;

private:
    engine::EventToken m_token = 0;
};
}  // namespace

TEST_F(SaveManagerTest, SavesAtTheRunsBigMomentsAndAtPauseAndQuit) {
    auto* manager = engine::GameObject::Create("Save")->AddComponent<SaveManager>();
    EXPECT_EQ(SaveManager::Instance(), manager);
    engine::Player::Step();  // Start subscribes
    for (auto* e : {&GenericGameEvents::BattleArenaCompleted, &GenericGameEvents::GateOpened,
                    &GenericGameEvents::LevelCompleted, &GenericGameEvents::GameOver}) {
        const int before = saves;
        e->Invoke();
        EXPECT_EQ(saves, before + 1);
    }
    engine::Player::SetApplicationPaused(true);
    // Four game events plus the pause make 5. Resuming adds nothing, and quitting brings the count
    // to 6.
    EXPECT_EQ(saves, 5);
    engine::Player::SetApplicationPaused(false);
    EXPECT_EQ(saves, 5);
    engine::Player::Quit();
    EXPECT_EQ(saves, 6);

    // The game events outlive the manager, so its destruction has to remove its subscriptions; the
    // two events raised afterwards must leave the count at 6.
    engine::World::DestroyImmediate(manager->gameObject());
    EXPECT_EQ(SaveManager::Instance(), nullptr);
    GenericGameEvents::GameOver.Invoke();
    GenericGameEvents::GateOpened.Invoke();
    EXPECT_EQ(saves, 6);
}

TEST(SaveGenericWipe, DeleteSaveDataAlsoForgetsTheResumeRecordInMemory) {
    testsupport::TempDataDir data;
    Save::Generic::ResetForTests();
    Save::LevelInProgress::ResetForTests();
    Save::LevelInProgress::Data record;
    record.WorldIndex = 2;
    Save::Generic::Set<Save::LevelInProgress::Data>(Save::LevelInProgress::m_saveKey, record);
    Save::LevelInProgress::Load();
    ASSERT_TRUE(Save::LevelInProgress::SaveData.has_value());
    Save::Generic::DeleteSaveData();
    EXPECT_FALSE(Save::LevelInProgress::SaveData.has_value());
    EXPECT_FALSE(Save::Generic::HasKey(Save::LevelInProgress::m_saveKey));
    // Loading again shows that the store has nothing to bring the record back from.
    Save::LevelInProgress::Load();
    EXPECT_FALSE(Save::LevelInProgress::SaveData.has_value());
    Save::LevelInProgress::ResetForTests();
    Save::Generic::ResetForTests();
}
