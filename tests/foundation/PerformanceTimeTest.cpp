/*
 * Checks the frame-rate watchdog that lowers the graphics quality, the time helpers and the lookup
 * tables for game objects. The watchdog tests feed frames of a chosen length: samples fill a short
 * history, from which regular ticks build a long one, and the quality drops once enough of that
 * shows a slow device. The level is kept in the save store, so it is read at start and written on
 * a drop. The time and mapping tests mostly cover edges such as negative spans, capped differences
 * and values below the first tier.
 */
#include <gtest/gtest.h>

#include "engine/Player.h"
#include "engine/Rendering.h"
#include "engine/Time.h"
#include "foundation/ObjectMappings.h"
#include "foundation/PerformanceManager.h"
#include "foundation/SaveGeneric.h"
#include "foundation/TimeManager.h"
#include "support/EngineTest.h"
#include "support/TempDataDir.h"

namespace {

class Watchdog : public testsupport::EngineTest {
protected:
    Watchdog() { Save::Generic::ResetForTests(); }
    ~Watchdog() override { Save::Generic::ResetForTests(); }
    void SetUp() override {
        EngineTest::SetUp();
        manager = engine::GameObject::Create("PerformanceManager")->AddComponent<PerformanceManager>();
    }
    // The frame length sets the simulated frame rate: steps of 1.0 / 25 look like a device running
    // at 25 fps.
    void Frames(int n, double seconds) {
        for (int i = 0; i < n; ++i) engine::Player::Step(seconds);
    }
    testsupport::TempDataDir data;
    PerformanceManager* manager = nullptr;
};

TEST_F(Watchdog, ASlowDeviceDropsToTheLowestLevelAndKeepsIt) {
    int changes = 0;
    PerformanceManager::OnQualityLevelChanged.Subscribe([&] { ++changes; });
    Frames(1, 1.0 / 25);
    EXPECT_EQ(engine::QualitySettings::GetQualityLevel(), 1);  // the stored default applied at start
    EXPECT_EQ(changes, 1);

    // 100 samples take 4 s at 25 fps; then six ticks of 0.5 s fill the long history.
    Frames(100 + 5 * 12, 1.0 / 25);
    EXPECT_EQ(manager->FpsLongHistory().size(), 5u);
    // Five long-history entries are not yet enough for a decision, even though all the samples are
    // slow.
    EXPECT_EQ(PerformanceManager::QualityLevel(), 1);
    // At 0.04 s a frame, 13 frames are 0.52 s, enough for one more 0.5 s tick; 12 would give 0.48
    // s. That sixth entry brings the drop.
    Frames(13, 1.0 / 25);
    EXPECT_EQ(manager->FpsLongHistory().size(), 6u);
    EXPECT_EQ(engine::QualitySettings::GetQualityLevel(), 0);
    // The default of -1 shows that the 0 was really stored.
    EXPECT_EQ(Save::Generic::Get<int>("QualityLevel", -1), 0);
    EXPECT_LE(manager->FpsHistory().size(), 101u);
    EXPECT_NEAR(manager->FpsLongHistory().back(), 25.f, 0.01f);

    // It stays at 0, and the next launch reads 0.
    Frames(50, 1.0 / 25);
    EXPECT_EQ(engine::QualitySettings::GetQualityLevel(), 0);
    EXPECT_EQ(PerformanceManager::QualityLevel(), 0);
}

TEST_F(Watchdog, AFastDeviceKeepsItsLevel) {
    // Written after the manager is created but before its first frame, which is when the stored
    // level is applied.
    Save::Generic::Set<int>("QualityLevel", 2);
    Frames(60 * 20, 1.0 / 60);
    EXPECT_EQ(engine::QualitySettings::GetQualityLevel(), 2);
    // Proves that enough history was there to judge, so the level was kept because of the speed
    // and not for lack of data.
    EXPECT_GT(manager->FpsLongHistory().size(), 5u);
}

TEST_F(Watchdog, APausedGameStallsTheWatchdogButNotTheSamples) {
    engine::Time::SetTimeScale(0.f);
    // Samples follow real frame time and fill up to their cap of 101. The ticks follow scaled
    // time, which stands still, so no long-history entry appears and the level holds at a slow 20
    // fps.
    Frames(400, 1.0 / 20);
    EXPECT_TRUE(manager->FpsLongHistory().empty());
    EXPECT_EQ(manager->FpsHistory().size(), 101u);
    EXPECT_EQ(engine::QualitySettings::GetQualityLevel(), 1);
    engine::Time::SetTimeScale(1.f);
    // 80 frames of 0.05 s are 4 s, or about eight ticks of 0.5 s, past the six entries a drop
    // needs. The samples are already full from the pause.
    Frames(80, 1.0 / 20);
    EXPECT_EQ(engine::QualitySettings::GetQualityLevel(), 0);
}

TEST(TimeManagerText, ReadableDurations) {
    // A zero hour or minute part is left out but seconds are always shown, so 3605 gives "1h 5s".
    // Hours do not roll over into days: 90061 is 25 * 3600 + 60 + 1. A negative span reads as
    // zero.
    const std::pair<int, const char*> cases[] = {
        {5, "5s"}, {65, "1m 5s"}, {3605, "1h 5s"}, {3600, "1h 0s"}, {0, "0s"}, {90061, "25h 1m 1s"}, {-30, "0s"}};
    for (auto [seconds, text] : cases) EXPECT_EQ(TimeManager::GetSecondsAsReadableString(seconds), text) << seconds;
}

TEST(TimeManagerText, DifferencesAreExactWholeSeconds) {
    // 200 days and one second: a 32-bit float would lose the last second.
    const int64_t start = 1'700'000'000;
    const int64_t later = start + 200LL * TimeManager::DayInSeconds + 1;
    // 200 * 86,400 + 1 is above 2^24 = 16,777,216, where a float can hold only even whole numbers.
    // The swapped call below shows that order does not matter.
    EXPECT_EQ(TimeManager::GetSecondsBetweenTimeStamps(start, later), 17'280'001);
    EXPECT_EQ(TimeManager::GetSecondsBetweenTimeStamps(later, start), 17'280'001);
    EXPECT_EQ(TimeManager::GetSecondsBetweenTimeStamps(start, start), 0);
    // Beyond the int range the answer is capped, never wrapped.
    EXPECT_EQ(TimeManager::GetSecondsBetweenTimeStamps(0, INT64_MAX), INT_MAX);
    // This difference does not fit even in 64 bits, so a plain signed subtraction would overflow
    // before a cap could be applied.
    EXPECT_EQ(TimeManager::GetSecondsBetweenTimeStamps(INT64_MIN, INT64_MAX), INT_MAX);
}

class Mappings : public testsupport::EngineTest {};

// The walk stops at the first entry from the end that fits, so tiers must be listed in rising
// order. For 7, the tier at 10 is too high and the one at 5 matches; 0 is below them all and gives
// null.
TEST_F(Mappings, LookupsWalkFromTheLastEntry) {
    auto* m = engine::GameObject::Create("ObjectMappings")->AddComponent<ObjectMappings>();
    for (int min : {1, 5, 10}) m->m_itemTierMapping.push_back({min, "Tier" + std::to_string(min), {}});
    EXPECT_EQ(ObjectMappings::GetItemTierMapping(7)->MinCount, 5);
    EXPECT_EQ(ObjectMappings::GetItemTierMapping(10)->MinCount, 10);
    EXPECT_EQ(ObjectMappings::GetItemTierMapping(1)->MinCount, 1);
    EXPECT_EQ(ObjectMappings::GetItemTierMapping(0), nullptr);

    m->m_currencyMappings = {{PurchaseData::CURRENCY::Gem, "first"}, {PurchaseData::CURRENCY::Gem, "second"}};
    // With two entries for one currency, the later one wins, as the search starts at the end.
    EXPECT_EQ(ObjectMappings::GetCurrencyMapping(PurchaseData::CURRENCY::Gem)->Sprite, "second");
    EXPECT_EQ(ObjectMappings::GetCurrencyMapping(PurchaseData::CURRENCY::Coin), nullptr);
    m->m_lootBoxMappings.push_back({"Chest_Wood", nullptr});
    EXPECT_NE(ObjectMappings::GetLootBoxMapping("Chest_Wood"), nullptr);
    // Loot box names are compared with case, so a lower-case spelling finds nothing.
    EXPECT_EQ(ObjectMappings::GetLootBoxMapping("chest_wood"), nullptr);
}

TEST_F(Mappings, TheShippedTableLoads) {
    const auto* m = engine::Resources::Load<ObjectMappings>("Templates/Managers/ObjectMappings");
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->m_currencyMappings.size(), 6u);
    // Stops the test on a wrong size, since the next line reads the first entry.
    ASSERT_EQ(m->m_lootBoxMappings.size(), 3u);
    EXPECT_NE(m->m_lootBoxMappings[0].LootBoxTemplate.get(), nullptr);
}

}  // namespace
