// Plays world 1 level 1 with the scripted player and follows its reward room:
// the treasure chest opens and pays, the rescued villager counts once, the
// healer stops the hero and its offer is answered, and the level completes.
#include <gtest/gtest.h>

#include "app/CampaignRun.h"
#include "economy/Items.h"
#include "economy/Loot.h"
#include "economy/Progress.h"
#include "economy/RewardRandom.h"
#include "engine/Player.h"
#include "engine/Random.h"
#include "hero/UserInput.h"
#include "levels/Ally.h"
#include "levels/RoomSpecialArea.h"
#include "levels/TreasureChestArea.h"
#include "RunSetup.h"
#include "support/EngineTest.h"
#include "support/TempDataDir.h"
#include "ui/Popup_Offers.h"

namespace {

// Boots the game, plays a single seeded run of at most 36000 frames and watches the scene from a
// late-frame subscription while it is played. What the watcher sees is latched in flags, which the
// checks read after the run has returned.
constexpr int64_t kFrameCap = 60 * 60 * 10;

class SlowRewardRoomRun : public testsupport::EngineTest {
protected:
    // The data member is built before this body and destroyed after the destructor's, so both
    // resets run while it is alive.
    SlowRewardRoomRun() { runtest::ResetRunState(); }
    ~SlowRewardRoomRun() override { runtest::ResetRunState(); }
    void TearDown() override {
        engine::Player::Quit();
        EngineTest::TearDown();
    }
    testsupport::TempDataDir data;
};

TEST_F(SlowRewardRoomRun, TheChestPaysTheVillagerCountsAndTheHealerIsAnsweredOnTheWayToTheEnd) {
#ifndef NDEBUG
    GTEST_SKIP() << "a whole run is played in the release build";
#endif
    engine::RandomSeed::SetProgramSeed(2);  // a seed whose run completes the level
    engine::Player::Boot("Init");
    engine::Player::Step();
    // Taken after the boot step, so the later check compares a difference and not an absolute
    // count.
    const int villagersBefore = Progress::VillagersSaved();

    bool chestOpened = false, chestDrawn = false, healerShown = false, healerAnswered = false, rescued = false;
    const engine::EventToken watch = engine::Player::lateFramePhase().Subscribe([&] {
        for (TreasureChestArea* chest : engine::World::FindObjectsOfType<TreasureChestArea>(true))
            if (chest->m_triggered) {
                chestOpened = true;
                // The or-assignment keeps a draw once seen, even if the reward pointer is null on
                // later frames.
                chestDrawn |= chest->m_reward && chest->m_reward->m_rewardsDrawn;
            }
        for (RescueArea* rescue : engine::World::FindObjectsOfType<RescueArea>(true)) rescued |= rescue->m_triggered;
        for (Popup_Medic* medic : engine::World::FindObjectsOfType<Popup_Medic>(true)) {
            // A closed popup counts as answered only after it was seen open and once input is
            // enabled again, so the closed state before the offer proves nothing.
            if (medic->IsOpen()) healerShown = true;
            else if (healerShown && UserInput::Instance() && UserInput::Instance()->InputEnabled) healerAnswered = true;
        }
    });
    // The last argument is the watchdog span: 180 seconds without progress end the run as stalled.
    const arvelle::RunSummary run = arvelle::PlayCampaignRun(1, 1, kFrameCap, false, 180);
    engine::Player::lateFramePhase().Unsubscribe(watch);

    EXPECT_EQ(run.result, arvelle::RunSummary::Result::Completed)
        << arvelle::ResultName(run.result) << " after " << run.roomsEntered << " rooms\n" << run.stopReport;
    EXPECT_TRUE(chestOpened);
    EXPECT_TRUE(chestDrawn);  // its reward was queued and drawn
    EXPECT_TRUE(rescued);
    EXPECT_EQ(Progress::VillagersSaved(), villagersBefore + 1);
    EXPECT_TRUE(healerShown);
    EXPECT_TRUE(healerAnswered);  // declined: input and joystick came back
    bool coins = false;
    // One entry must hold 60 coins by itself; two entries of 30 would not pass.
    for (const auto& [id, quantity] : run.loot) coins |= id == "Currency_Coin" && quantity >= 60;
    EXPECT_TRUE(coins) << "the chest pays at least its 60 coins";
    EXPECT_TRUE(run.lootGranted);
    EXPECT_TRUE(errors.empty()) << errors.front();
}

}  // namespace
