/*
 * Drives the daily login calendar through first run, claims, skipped days, week changes and its
 * end, under clocks that the tests set. InitializeDate turns the stored offset, the last claim
 * time and the claimed days into DayIndex and a countdown; ParseRewards then lays out the week
 * around that day, and OnClaimReward grants and records it. The manager keeps its state in statics
 * and in the save store, so both have to be put in a known state before a scenario starts.
 * Calendar start and claims are followed by a few frames so that routines can finish.
 */
#include <gtest/gtest.h>

#include "EconomyFixture.h"
#include "economy/DailyLoginRewardManager.h"
#include "economy/PlayerInventory.h"
#include "engine/Player.h"
#include "engine/Routine.h"
#include "foundation/MetaData.h"
#include "foundation/SaveGeneric.h"
#include "framework/QTimeServer.h"

namespace {
using Manager = DailyLoginRewardManager;
// Times in these tests are whole seconds.
constexpr int64_t kHour = 3600, kDay = 86400;
constexpr int64_t kBaseDay = 20000 * kDay;  // a midnight, UTC

// The calendar against a trusted clock and a device clock the test sets.
class DailyLoginRewardTest : public testsupport::EconomyTest {
protected:
    void SetUp() override {
        EconomyTest::SetUp();
        MetaData::Initialize();
        PlayerInventory::ResetState();
        Manager::ResetState();
        // The clocks are installed before the manager is instantiated, so it never starts on a
        // real clock. They capture the fixture itself, so a later change to trusted or
        // deviceOffsetSeconds is seen at the next reading.
        Manager::SetClocksForTests({[this](bool& secure) {
                                        // The parameter hides the member of the same name, hence
                                        // the explicit this.
                                        secure = this->secure;
                                        return trusted;
                                    },
                                    [this] { return trusted + deviceOffsetSeconds; }});
        engine::World::Instantiate(engine::Resources::Load<engine::GameObject>("Templates/Managers/DailyLoginRewardManager"));
        manager = Manager::Instance();
        ASSERT_TRUE(manager);
    }
    void TearDown() override {
        // The manager's statics outlive the fixture that the clocks point to, so they are reset
        // before it goes away.
        Manager::ResetState();
        PlayerInventory::ResetState();
        EconomyTest::TearDown();
    }
    // The trusted clock at this local time of day `day` for the zone of offsetHours.
    void SetLocal(int day, double localHour, int offsetHours) {
        // For day 0, 10:00 and zone 9 the trusted clock reads 01:00 UTC, and the device, 9 hours
        // ahead, reads 10:00.
        trusted = kBaseDay + day * kDay + static_cast<int64_t>(localHour * kHour) - offsetHours * kHour;
        deviceOffsetSeconds = offsetHours * kHour;
    }
    // Without these three keys the next InitializeDate behaves as a first run.
    static void ClearStore() {
        for (const char* key : {Manager::TimeOffsetHoursKey, Manager::ClaimTimeKey, Manager::ClaimedIndicesKey})
            Save::Generic::RemoveKey(key);
    }
    void RunCalendar() {
        // InitializeCalendar is a routine, so it needs frames to run before its results can be
        // checked.
        engine::RoutineScheduler::Start(Manager::InitializeCalendar(), manager);
        engine::Player::RunFrames(2);
    }
    void Claim() {
        manager->OnClaimReward();
        engine::Player::RunFrames(2);
    }

    Manager* manager = nullptr;
    int64_t trusted = 0;
    int64_t deviceOffsetSeconds = 0;
    bool secure = true;
};

TEST_F(DailyLoginRewardTest, TheFirstDayUnlocksAtTheFirstFourOClockAfterTheFirstRun) {
    for (int zone : {0, 2, -5, 9}) {
        ClearStore();
        Manager::ResetState();
        // Installed again after the reset, so that each zone starts with the test's clocks.
        Manager::SetClocksForTests({[this](bool& s) { s = secure; return trusted; },
                                    [this] { return trusted + deviceOffsetSeconds; }});
        // A first run at 10:00 local time waits 18 hours, until 04:00 the next day, whatever the
        // zone.
        SetLocal(0, 10.0, zone);
        ASSERT_TRUE(manager->InitializeDate());
        EXPECT_EQ(Manager::DayIndex, 0) << zone;
        EXPECT_EQ(Manager::TimeSpanToNextRewardTime.count(), 18 * kHour) << "the first run counts down from itself";
        SetLocal(0, 23.0, zone);
        manager->InitializeDate();
        EXPECT_EQ(Manager::DayIndex, 0) << zone;
        EXPECT_EQ(Manager::TimeSpanToNextRewardTime.count(), 5 * kHour) << "23:00 to 04:00 the next day";
        // One minute past four is enough to open day 1; at 23:00 it was still closed.
        SetLocal(1, 4.0 + 1.0 / 60, zone);
        manager->InitializeDate();
        EXPECT_EQ(Manager::DayIndex, 1) << zone;
        // The default 99 cannot pass for one of the zones, so a missing key fails the check.
        EXPECT_EQ(Save::Generic::Get<int>(Manager::TimeOffsetHoursKey, 99), zone);
    }
}

TEST_F(DailyLoginRewardTest, TheOffsetIsRoundedHalfToEvenAndMeasuredOnce) {
    struct Case {
        int64_t deviceMinusTrusted;
        // Exact halves go to the even hour: 5.5 gives 6, 4.5 gives 4, -3.5 gives -4 and 0.5 gives
        // 0. One second short of a half stays at 2, and one second beyond minus a half gives -1.
        int hours;
    } cases[] = {{5 * kHour + kHour / 2, 6}, {4 * kHour + kHour / 2, 4}, {-(3 * kHour + kHour / 2), -4},
                 {kHour / 2, 0},           {2 * kHour + 1799, 2},        {-(kHour / 2) - 1, -1}};
    for (const Case& c : cases) {
        // A stored offset is not measured again, so each case has to begin without one.
        ClearStore();
        trusted = kBaseDay;
        deviceOffsetSeconds = c.deviceMinusTrusted;
        manager->InitializeDate();
        EXPECT_EQ(Save::Generic::Get<int>(Manager::TimeOffsetHoursKey, 99), c.hours) << c.deviceMinusTrusted;
        deviceOffsetSeconds = 11 * kHour;  // the device moved to another zone later
        manager->InitializeDate();
        EXPECT_EQ(Save::Generic::Get<int>(Manager::TimeOffsetHoursKey, 99), c.hours);
    }
}

TEST_F(DailyLoginRewardTest, AClaimBeforeFourUnlocksTheNextDayTheSameMorning) {
    struct Case {
        double claimHour;
        int64_t waitAfterClaim;
    } cases[] = {{3.5, kHour / 2}, {4.5, 23 * kHour + kHour / 2}};
    for (const Case& c : cases) {
        ClearStore();
        Save::Generic::Set<int>(Manager::TimeOffsetHoursKey, 3);
        Save::Generic::Set<std::vector<int>>(Manager::ClaimedIndicesKey, {1, 2});
        SetLocal(5, c.claimHour, 3);
        // The last claim lies one day back at the same hour, so a four o'clock has passed since
        // and day 3 is open.
        Save::Generic::Set<int64_t>(Manager::ClaimTimeKey, trusted - kDay);
        RunCalendar();
        ASSERT_EQ(Manager::DayIndex, 3);
        ASSERT_TRUE(manager->TodaysReward);
        Claim();
        manager->InitializeDate();
        EXPECT_EQ(Manager::DayIndex, 3) << "day 4 is still locked";
        EXPECT_EQ(Manager::TimeSpanToNextRewardTime.count(), c.waitAfterClaim) << c.claimHour;
        // One second beyond the reported wait, so the unlock time has clearly passed.
        trusted += c.waitAfterClaim + 1;
        manager->InitializeDate();
        EXPECT_EQ(Manager::DayIndex, 4);
    }
}

TEST_F(DailyLoginRewardTest, SkippedDaysAreNotLostAndTheWeekFollowsTheDay) {
    Save::Generic::Set<int>(Manager::TimeOffsetHoursKey, 0);
    Save::Generic::Set<std::vector<int>>(Manager::ClaimedIndicesKey, {1, 2, 3, 4, 5});
    SetLocal(0, 12.0, 0);
    Save::Generic::Set<int64_t>(Manager::ClaimTimeKey, trusted);
    // The clock moves on only after the claim time was stored, which leaves ten days between the
    // two.
    SetLocal(10, 12.0, 0);
    RunCalendar();
    EXPECT_EQ(Manager::DayIndex, 6) << "ten days later: day 6, not 15";
    ASSERT_EQ(manager->Rewards.size(), 7u);
    EXPECT_EQ(manager->Rewards.front().DayIndex, 1);
    EXPECT_TRUE(manager->Rewards[4].Claimed);
    EXPECT_FALSE(manager->Rewards[5].Claimed);
    EXPECT_EQ(manager->TodaysReward->DayIndex, 6);

    struct Case {
        int day, first;
    } weeks[] = {{0, 1}, {7, 1}, {8, 8}, {14, 8}};
    for (const Case& c : weeks) {
        // DayIndex is set directly, so only the layout of the week is tested and the clocks play
        // no part.
        Manager::DayIndex = c.day;
        manager->ParseRewards();
        ASSERT_EQ(manager->Rewards.size(), 7u);
        EXPECT_EQ(manager->Rewards.front().DayIndex, c.first) << c.day;
        EXPECT_EQ(manager->Rewards.back().DayIndex, c.first + 6) << c.day;
    }
}

TEST_F(DailyLoginRewardTest, AnOwnedHeroDayOffersTheGoldenChest) {
    Item* hero = Items::GetItemWithID("Character_02");
    ASSERT_TRUE(hero);
    Manager::DayIndex = 7;
    manager->ParseRewards();
    EXPECT_EQ(manager->GetRewardByIndex(7)->ItemData.Item.get(), hero);
    EXPECT_EQ(manager->GetRewardByIndex(7)->Description, "Isolde joins you!");
    // The choice between hero and chest is made while parsing, so the new ownership shows only
    // after another ParseRewards.
    PlayerInventory::SetItemCount(hero, 1);
    manager->ParseRewards();
    const Manager::Reward* day7 = manager->GetRewardByIndex(7);
    EXPECT_EQ(day7->Description, "A Golden Chest, full of amazing loot!");
    EXPECT_EQ(day7->Sprite->name(), "DailyReward_GoldenChest");
    EXPECT_EQ(day7->ItemData.Item.get(), Items::GetItemWithID("LootBox_Golden"));
    EXPECT_EQ(day7->ItemData.Quantity, 1);
    EXPECT_EQ(manager->GetRewardByIndex(1)->ItemData.Quantity, 500) << "other days keep their row";
}

TEST_F(DailyLoginRewardTest, AClaimGrantsRecordsAndCannotBeRepeated) {
    Item* coin = Items::GetItemWithID("Currency_Coin");
    // With an offset stored but no claim time, day 1 is open at once. A real first run, with
    // neither stored, begins at day 0.
    Save::Generic::Set<int>(Manager::TimeOffsetHoursKey, 0);
    SetLocal(3, 12.0, 0);
    RunCalendar();
    ASSERT_EQ(Manager::DayIndex, 1);
    int became = 0;
    // Subscribed after the calendar has started, so only the activation from UpdateCalendar is
    // counted.
    Manager::RewardBecameActive.Subscribe([&] { ++became; });
    manager->UpdateCalendar();
    engine::Player::RunFrames(2);
    EXPECT_EQ(became, 1);
    Claim();
    EXPECT_EQ(PlayerInventory::GetItemCount(coin), 500);
    EXPECT_EQ(Save::Generic::Get<std::vector<int>>(Manager::ClaimedIndicesKey, {}), std::vector<int>{1});
    EXPECT_EQ(Save::Generic::Get<int64_t>(Manager::ClaimTimeKey, 0), trusted);
    Claim();  // the popup's button pressed twice before the week is rebuilt
    EXPECT_EQ(PlayerInventory::GetItemCount(coin), 500);
    EXPECT_EQ(Manager::m_claimedIndices.size(), 1u);
}

TEST_F(DailyLoginRewardTest, AfterTheLastDayTheCalendarIsOver) {
    std::vector<int> all;
    // The calendar has 14 days, so this marks all of them as claimed.
    for (int d = 1; d <= 14; ++d) all.push_back(d);
    Save::Generic::Set<int>(Manager::TimeOffsetHoursKey, 0);
    Save::Generic::Set<std::vector<int>>(Manager::ClaimedIndicesKey, all);
    SetLocal(100, 12.0, 0);
    RunCalendar();
    EXPECT_FALSE(Manager::UnclaimedRewardsExist());
    EXPECT_TRUE(manager->Rewards.empty());
    EXPECT_EQ(manager->TodaysReward, nullptr);
}

// A reading the clock service has not confirmed stores nothing; the calendar dates itself once it is secure.
TEST_F(DailyLoginRewardTest, AnUnconfirmedTimeIsNotUsed) {
    secure = false;
    SetLocal(0, 10.0, 0);
    trusted += 30 * kDay;  // a device clock set a month ahead
    RunCalendar();
    EXPECT_FALSE(Manager::IsDateInitialized);
    EXPECT_FALSE(Manager::IsRewardsInitialized);
    EXPECT_FALSE(Save::Generic::HasKey(Manager::ClaimTimeKey));
    EXPECT_FALSE(Save::Generic::HasKey(Manager::TimeOffsetHoursKey));

    // A stored offset without a claim time makes day 1 available as soon as the date is accepted.
    Save::Generic::Set<int>(Manager::TimeOffsetHoursKey, 0);
    SetLocal(2, 10.0, 0);
    int became = 0;
    Manager::RewardBecameActive.Subscribe([&] { ++became; });
    secure = true;
    // The calendar is not started again by hand; this event alone has to bring the manager to date
    // itself and announce the reward.
    QMX::QTimeServer::OnServerTimeSecure.Invoke(true);
    engine::Player::RunFrames(2);
    EXPECT_TRUE(Manager::IsDateInitialized);
    EXPECT_EQ(Manager::DayIndex, 1);
    EXPECT_EQ(became, 1);
}

}  // namespace
