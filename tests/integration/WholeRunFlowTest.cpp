// Plays world 1 level 1 of the campaign from the start-up scene to its end with the scripted player.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>

#include "ads_analytics/AdManager.h"
#include "ads_analytics/AnalyticsMain.h"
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
#include "platform/ads/MobileAds.h"
#include "RunSetup.h"
#include "support/EngineTest.h"
#include "support/TempDataDir.h"

namespace {

// Ten minutes of game time: a run that has not ended by then is stuck.
constexpr int64_t kFrameCap = 60 * 60 * 10;

// Keeps the hero at one hit point from the end of the first arena on, until it is revived: the next hit
// fells it, whatever it has picked up since (the enemies' health drops heal it).
class HeroHeldAtOneHitPoint {
public:
    HeroHeldAtOneHitPoint() {
        m_arena = GenericGameEvents::BattleArenaCompleted.Subscribe([this] {
            m_armed = true;
            Hold();
        });
        m_frame = engine::Player::lateFramePhase().Subscribe([this] { Hold(); });
    }
    ~HeroHeldAtOneHitPoint() {
        GenericGameEvents::BattleArenaCompleted.Unsubscribe(m_arena);
        engine::Player::lateFramePhase().Unsubscribe(m_frame);
    }
    HeroHeldAtOneHitPoint(const HeroHeldAtOneHitPoint&) = delete;
    HeroHeldAtOneHitPoint& operator=(const HeroHeldAtOneHitPoint&) = delete;

private:
    void Hold() const {
        const GameManager* game = GameManager::Instance();
        PlayerIngame* hero = PlayerIngame::Instance();
        if (m_armed && hero && hero->Alive && hero->Health > 1.f && !(game && game->Revived))
            hero->SetHP(1.f, hero->MaxHealth);
    }
    engine::EventToken m_arena = 0, m_frame = 0;
    bool m_armed = false;
};

class SlowWholeRun : public testsupport::EngineTest, public ::testing::WithParamInterface<uint64_t> {
protected:
    SlowWholeRun() { Reset(); }
    ~SlowWholeRun() override { Reset(); }
    static void Reset() { runtest::ResetRunState(); }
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

// A hero held at one hit point after the first arena falls at its next hit: the player declines the revive.
using SlowWholeRunFall = SlowWholeRun;

TEST_P(SlowWholeRunFall, AFallenHeroDeclinesTheReviveAndTheRunEndsInAGameOver) {
#ifndef NDEBUG
    GTEST_SKIP() << "a whole run is played in the release build";
#endif
    engine::Player::Boot("Init");
    engine::Player::Step();
    int deaths = 0, revives = 0;
    std::optional<HeroHeldAtOneHitPoint> weaken(std::in_place);
    const auto over = GenericGameEvents::GameOver.Subscribe([&] {
        const GameManager* game = GameManager::Instance();
        if (game && game->Revived) ++revives;
        ++deaths;
    });

    const arvelle::RunSummary run = arvelle::PlayCampaignRun(1, 1, kFrameCap, false);
    weaken.reset();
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

// The fallen hero asks for the rewarded ad of the revive offer (the SDK stand-in answers on its own thread):
// a completed ad revives the run once; an ad whose show fails ends as skipped and one that is not there
// shows the ad-failed notice; neither grants anything, and the player declines into the game over.
class SlowWholeRunAdRevive : public SlowWholeRun {
protected:
    void TearDown() override {
        platform::ads::MobileAds::ResetForTests();
        SlowWholeRun::TearDown();
    }
};

TEST_P(SlowWholeRunAdRevive, ARevivePaidWithARewardedAd) {
#ifndef NDEBUG
    GTEST_SKIP() << "a whole run is played in the release build";
#endif
    struct Case {
        const char* behaviour;
        bool revived;
        int rewarded, notices;
    };
    for (const Case c : {Case{"complete", true, 1, 0}, Case{"fail", false, 0, 0}, Case{"nofill", false, 0, 1}}) {
        SCOPED_TRACE(c.behaviour);
        engine::EngineReset::ResetAll();
        Reset();
        platform::ads::MobileAds::ResetForTests();
        ASSERT_TRUE(platform::ads::MobileAds::UseBehaviour(c.behaviour));
        engine::RandomSeed::SetProgramSeed(GetParam());
        engine::Player::Boot("Init");
        engine::Player::Step();
        const int rewardedBefore = Analytics::Main::RewardedAdsCompleted();
        int deaths = 0;
        bool revived = false;
        std::optional<HeroHeldAtOneHitPoint> weaken(std::in_place);
        auto seeRevive = [&] {
            if (const GameManager* game = GameManager::Instance()) revived |= game->Revived;
        };
        const auto over = GenericGameEvents::GameOver.Subscribe([&] {
            seeRevive();
            ++deaths;
        });
        const auto won = GenericGameEvents::LevelCompleted.Subscribe(seeRevive);

        const arvelle::RunSummary run = arvelle::PlayCampaignRun(1, 1, kFrameCap, false, 0,
                                                                 arvelle::ScriptedPlayer::ReviveChoice::Ad);
        weaken.reset();
        GenericGameEvents::GameOver.Unsubscribe(over);
        GenericGameEvents::LevelCompleted.Unsubscribe(won);

        ASSERT_TRUE(run.result == arvelle::RunSummary::Result::Completed ||
                    run.result == arvelle::RunSummary::Result::GameOver)
            << arvelle::ResultName(run.result) << ", " << run.adFailedNotices << " ad-failed notices confirmed";
        EXPECT_EQ(revived, c.revived);
        if (!c.revived) {
            EXPECT_EQ(run.result, arvelle::RunSummary::Result::GameOver);
            EXPECT_EQ(deaths, 1);
        }
        EXPECT_EQ(Analytics::Main::RewardedAdsCompleted() - rewardedBefore, c.rewarded);
        EXPECT_EQ(run.adFailedNotices, c.notices);
        EXPECT_FALSE(AdManager::RewardedPending());
        EXPECT_TRUE(run.lootGranted);
        EXPECT_TRUE(errors.empty()) << errors.front();
        engine::Player::Quit();
    }
}

INSTANTIATE_TEST_SUITE_P(Seed, SlowWholeRunAdRevive, ::testing::Values(4u));
