// Plays world 1 level 1 of the campaign from the start-up scene to its end with the scripted player.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "app/CampaignRun.h"
#include "economy/Items.h"
#include "economy/Loot.h"
#include "economy/PermaLevels.h"
#include "economy/PlayerGear.h"
#include "economy/PlayerInventory.h"
#include "economy/Progress.h"
#include "engine/Player.h"
#include "engine/Random.h"
#include "foundation/GameManager.h"
#include "foundation/GenericGameEvents.h"
#include "foundation/Initializer.h"
#include "foundation/SaveGeneric.h"
#include "foundation/SaveLevelInProgress.h"
#include "hero/PlayerIngame.h"
#include "support/EngineTest.h"
#include "support/TempDataDir.h"

namespace {

// Ten minutes of game time: a run that has not ended by then is stuck.
constexpr int64_t kFrameCap = 60 * 60 * 10;

class SlowWholeRun : public testsupport::EngineTest, public ::testing::WithParamInterface<uint64_t> {
protected:
    SlowWholeRun() { Reset(); }
    ~SlowWholeRun() override { Reset(); }
    static void Reset() {
        Save::Generic::ResetForTests();
        Save::LevelInProgress::ResetForTests();
        Loot::ResetForTests();
        PermaLevels::ResetForTests();
        PlayerInventory::ResetState();
        PlayerGear::ResetState();
        Progress::Reset();
    }
    void SetUp() override {
        EngineTest::SetUp();
        engine::RandomSeed::SetProgramSeed(GetParam());
        m_logToken = engine::Debug::logMessageReceived().Subscribe(
            [this](const std::string& m, const std::string&, engine::LogType) {
                if (m.rfind("Granting loot", 0) == 0) ++grants;
            });
    }
    void TearDown() override {
        engine::Debug::logMessageReceived().Unsubscribe(m_logToken);
        engine::Player::Quit();
        EngineTest::TearDown();
    }

    testsupport::TempDataDir data;
    int grants = 0;

private:
    engine::EventToken m_logToken = 0;
};

TEST_P(SlowWholeRun, TheFirstLevelEndsCleanlyAndGrantsItsLootOnce) {
#ifndef NDEBUG
    GTEST_SKIP() << "a whole run is played in the release build";
#endif
    engine::Player::Boot("Init");
    engine::Player::Step();
    // The default items first (the run's start skips owned ones), then what the player owns before the
    // run, to see the loot arrive exactly once.
    Initializer::EnsurePlayerHasDefaultItems();
    std::map<std::string, int> before;
    for (Item* item : Items::AllItemsOrEmpty()) before[item->ID()] = PlayerInventory::GetItemCount(item);

    const arvelle::RunSummary run = arvelle::PlayCampaignRun(1, 1, kFrameCap, false);

    ASSERT_TRUE(run.result == arvelle::RunSummary::Result::Completed ||
                run.result == arvelle::RunSummary::Result::GameOver)
        << arvelle::ResultName(run.result) << " after " << run.frames << " frames, " << run.roomsEntered << " rooms";
    EXPECT_GE(run.roomsEntered, 1);
    if (run.result == arvelle::RunSummary::Result::Completed) {
        EXPECT_EQ(run.arenasCleared, 3) << "the level holds three battle rooms";
        EXPECT_EQ(run.roomsEntered, 9);
    }
    EXPECT_TRUE(run.lootGranted);
    EXPECT_EQ(grants, 1);
    for (const auto& [id, quantity] : run.loot) {
        Item* item = Items::GetItemWithID(id);
        ASSERT_NE(item, nullptr) << id;
        EXPECT_EQ(PlayerInventory::GetItemCount(item) - before[id], quantity) << id;
    }
    EXPECT_TRUE(errors.empty()) << errors.front();
}

INSTANTIATE_TEST_SUITE_P(Seeds, SlowWholeRun, ::testing::Values(1u, 2u, 3u));

// A hero left with one hit point after the first arena falls to the boss: the player declines the revive.
using SlowWholeRunFall = SlowWholeRun;

TEST_P(SlowWholeRunFall, AFallenHeroDeclinesTheReviveAndTheRunEndsInAGameOver) {
#ifndef NDEBUG
    GTEST_SKIP() << "a whole run is played in the release build";
#endif
    engine::Player::Boot("Init");
    engine::Player::Step();
    int deaths = 0, revives = 0;
    const auto weaken = GenericGameEvents::BattleArenaCompleted.Subscribe([] {
        if (PlayerIngame* hero = PlayerIngame::Instance()) hero->SetHP(1.f, hero->MaxHealth);
    });
    const auto over = GenericGameEvents::GameOver.Subscribe([&] {
        const GameManager* game = GameManager::Instance();
        if (game && game->Revived) ++revives;
        ++deaths;
    });

    const arvelle::RunSummary run = arvelle::PlayCampaignRun(1, 1, kFrameCap, false);
    GenericGameEvents::BattleArenaCompleted.Unsubscribe(weaken);
    GenericGameEvents::GameOver.Unsubscribe(over);

    EXPECT_EQ(run.result, arvelle::RunSummary::Result::GameOver) << arvelle::ResultName(run.result);
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(revives, 0);
    EXPECT_TRUE(run.lootGranted);
    EXPECT_EQ(grants, 1);
    EXPECT_TRUE(errors.empty()) << errors.front();
}

INSTANTIATE_TEST_SUITE_P(Seed, SlowWholeRunFall, ::testing::Values(4u));

}  // namespace
