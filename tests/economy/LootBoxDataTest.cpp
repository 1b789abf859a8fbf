/*
 * Tests how a loot box rolls its prize from a sheet row and how boxes and currency packs hand
 * their contents to the inventory. Constructing a box by name reads its row, scales the coins by
 * the furthest unlocked level and rolls each amount; GrantLoot then pays the result out. Random
 * numbers are replaced by a queue of forced draws, consumed in the order in which the amounts are
 * rolled. Worlds, progress, inventory and that queue are shared statics, so the fixture sets them
 * up and clears them around each test.
 */
#include <gtest/gtest.h>

#include <memory>

#include "EconomyFixture.h"
#include "ads_analytics/AnalyticsFixture.h"
#include "economy/LootBoxData.h"
#include "economy/PlayerInventory.h"
#include "economy/Progress.h"
#include "foundation/Initializer.h"
#include "foundation/MetaData.h"
#include "levels/Level.h"
#include "levels/World.h"
#include "levels/WorldManager.h"

namespace {
using TIER = LootBoxData::TIER;
constexpr float kLow = 0.9f, kMed = 0.2f, kHigh = 0.01f;

// The shipped items and sheets; the furthest level is Winter_Level1 (coin multiplier 1.5).
class LootBoxDataTest : public testsupport::EconomyTest {
protected:
    void SetUp() override {
        EconomyTest::SetUp();
        MetaData::Initialize();
        PlayerInventory::ResetState();
        Initializer::ValidInitialization = true;
        forest = MakeWorld("Forest", {"Forest_Level1", "Forest_Level2", "Forest_Level3", "Forest_Level4"});
        winter = MakeWorld("Winter", {"Winter_Level1", "Winter_Level2"});
        WorldManager::m_worlds = {forest, winter};
        // Completing three of the four forest levels already opens the first winter level, which
        // sets the coin multiplier used below.
        for (int i = 0; i < 3; ++i) Progress::OnLevelCompleted(forest, forest->Levels[static_cast<size_t>(i)]);
        ASSERT_EQ(Progress::GetFurthestUnlockedLevel()->ID(), "Winter_Level1");
    }
    void TearDown() override {
        // An empty list drops forced draws left unused, so they cannot steer a later test.
        LootBoxData::QueueDrawsForTests({});
        // The worlds belong to this test's engine objects, so the static list lets go of them
        // before the engine is torn down.
        WorldManager::m_worlds.clear();
        Progress::Reset();
        PlayerInventory::ResetState();
        EconomyTest::TearDown();
    }
    static World* MakeWorld(const char* name, std::vector<const char*> levels) {
        auto* w = engine::GameObject::Create(name)->AddComponent<World>();
        for (const char* l : levels) w->Levels.push_back(engine::GameObject::Create(l)->AddComponent<Level>());
        return w;
    }
    World *forest = nullptr, *winter = nullptr;
};

TEST(LootBoxChance, DrawsAndTiersFollowTheThresholds) {
    struct Case {
        float r;
        // Both limits are inclusive and the high one is tested first: 0.03 gives 3, 0.031 falls to
        // 2, and 0.251 falls to 1.
        int expected;
    } cases[] = {{0.f, 3}, {0.03f, 3}, {0.031f, 2}, {0.25f, 2}, {0.251f, 1}, {1.f, 1}};
    for (const Case& c : cases) {
        LootBoxData::QueueDrawsForTests({c.r});
        EXPECT_EQ(LootBoxData::GetCountByChance(0.25f, 0.03f, 1, 2, 3), c.expected) << "r = " << c.r;
    }
    struct TierCase {
        int count, low, med, high;
        // A count up to low is Low, up to med is Medium, and anything above is High. Low is tested
        // first, so a line whose limits are all equal stays Low.
        TIER tier;
    } tiers[] = {{100, 100, 200, 500, TIER::Low},  {150, 100, 200, 500, TIER::Medium}, {200, 100, 200, 500, TIER::Medium},
                 {201, 100, 200, 500, TIER::High}, {5, 5, 5, 5, TIER::Low},            {0, 0, 0, 1, TIER::Low}};
    for (const TierCase& c : tiers)
        EXPECT_EQ(LootBoxData::GetPrizeTier(c.count, c.low, c.med, c.high), c.tier) << c.count;
}

// Chest_Wood: one gear line of 1/2/3, coins 100/200/500, perk tokens 0/0/1, energy 0/1/2.
TEST_F(LootBoxDataTest, TheRollScalesCoinsByTheFurthestLevelAndTiersEachAmount) {
    struct Case {
        float gear, coins, perks, energy;
        // Coins are the sheet's 100, 200 and 500 times 1.5, so 150, 300 and 750. The other amounts
        // are not scaled.
        int gearCount, coinCount, perkCount, energyCount;
        TIER gearTier, coinTier, energyTier;
    } cases[] = {
        {kLow, kLow, kLow, kLow, 1, 150, 0, 0, TIER::Low, TIER::Low, TIER::Low},
        {kMed, kMed, kMed, kMed, 2, 300, 0, 1, TIER::Medium, TIER::Medium, TIER::Medium},
        {kHigh, kHigh, kHigh, kHigh, 3, 750, 1, 2, TIER::High, TIER::High, TIER::High},
    };
    for (const Case& c : cases) {
        // The queue follows the rolling order of gear, coins, perk tokens, energy. Swapping
        // entries would change which amount gets which draw.
        LootBoxData::QueueDrawsForTests({c.gear, c.coins, c.perks, c.energy});
        LootBoxData box("Chest_Wood");
        EXPECT_EQ(box.PurchaseCurrency, PurchaseData::CURRENCY::RewardedVideo);
        EXPECT_EQ(box.ItemID, "LootBox_Wood");
        ASSERT_EQ(box.Prize.Gear.size(), 1u);
        EXPECT_TRUE(box.Prize.Gear[0].GearItem);
        EXPECT_EQ(box.Prize.Gear[0].Count, c.gearCount);
        EXPECT_EQ(box.Prize.Gear[0].PrizeTier, c.gearTier);
        EXPECT_EQ(box.Prize.Coins, c.coinCount);
        EXPECT_EQ(box.Prize.CoinPrizeTier, c.coinTier);
        EXPECT_EQ(box.Prize.PerkTokens, c.perkCount);
        EXPECT_EQ(box.Prize.Energy, c.energyCount);
        EXPECT_EQ(box.Prize.EnergyPrizeTier, c.energyTier);
        EXPECT_EQ(box.Prize.Keys, 0);
        EXPECT_EQ(box.Prize.KeysPrizeTier, TIER::Low);
        // The limits themselves are scaled in place, so the tier compares the scaled prize with
        // scaled limits. Against the unscaled 100, a prize of 150 would count as Medium.
        EXPECT_EQ(box.Coins_Low, 150);
        EXPECT_EQ(box.Coins_Med, 300);
        EXPECT_EQ(box.Coins_High, 750);
        EXPECT_FLOAT_EQ(box.m_defaultMedChance, 0.25f);
        EXPECT_FLOAT_EQ(box.m_defaultHighChance, 0.03f);
    }
}

TEST_F(LootBoxDataTest, CoinsAreRoundedDownToTensAfterScaling) {
    // Winter_Level1 has 1.5: 33 coins give int(49.5) = 49, then 40.
    LootBoxData box;
    // With all three limits equal, the random draw cannot affect the amount.
    box.Coins_Low = box.Coins_Med = box.Coins_High = 33;
    box.GearCount_Low = box.GearCount_Med = box.GearCount_High = 1;
    box.IndividualGearCount = 0;
    // Called by hand, because a box built without a name has no row to roll from.
    box.PopulatePrize();
    EXPECT_EQ(box.Prize.Coins, 40);
    // Only the prize is rounded to tens; the limit keeps 49. As 40 is not above 49, the tier is
    // Low.
    EXPECT_EQ(box.Coins_Low, 49);
    EXPECT_EQ(box.Prize.CoinPrizeTier, TIER::Low);
    EXPECT_TRUE(box.Prize.Gear.empty()) << "no gear lines for IndividualGearCount 0";
}

TEST_F(LootBoxDataTest, GrantAddsThePrizeOnceWithTheEventTypeOfItsPrice) {
    Item* coin = Items::GetItemWithID("Currency_Coin");
    Item* energy = Items::GetItemWithID("Currency_Energy");
    // High for gear gives 3 pieces, low gives 150 coins and no perk tokens, and high gives 2
    // energy.
    LootBoxData::QueueDrawsForTests({kHigh, kLow, kLow, kHigh});
    LootBoxData box("Chest_Wood");
    Item* gear = box.Prize.Gear[0].GearItem.get();
    // Which gear item comes up is random, so its count is compared with the one before the grant.
    const int gearBefore = PlayerInventory::GetItemCount(gear);
    int updates = 0;
    auto token = PlayerInventory::InventoryUpdated.Subscribe([&] { ++updates; });
    box.GrantLoot();
    box.GrantLoot();  // a second call (the reveal's end) adds nothing
    PlayerInventory::InventoryUpdated.Unsubscribe(token);
    EXPECT_EQ(PlayerInventory::GetItemCount(gear), gearBefore + 3);
    EXPECT_EQ(PlayerInventory::GetItemCount(coin), 150);
    EXPECT_EQ(PlayerInventory::GetItemCount(energy), 2);
    EXPECT_EQ(box.OwnedBeforeGrant(gear), gearBefore) << "the reveal counts from what was owned before";
    EXPECT_EQ(box.OwnedBeforeGrant(coin), 0);
    // The whole prize goes in as one inventory update, and the repeated call raises none.
    EXPECT_EQ(updates, 1);
}

TEST_F(LootBoxDataTest, CurrencyPacksReadTheirRowAndGrantTheirCurrencies) {
    CurrencyPurchaseData pack("Pack_Adventurer");
    EXPECT_EQ(pack.StoreID, "adventurer_bundle");
    EXPECT_EQ(pack.Price, 300);
    EXPECT_EQ(pack.PurchaseCurrency, PurchaseData::CURRENCY::Gem);
    ASSERT_EQ(pack.CurrencyPrizes.size(), 3u);
    pack.CurrencyPrizes.clear();  // the grant reads the sheet again
    pack.GrantPurchase();
    // Unlike a loot box, a pack pays out on every call, so the totals below are twice the row: two
    // times 6000 coins, 3 perk tokens and 1 key.
    pack.GrantPurchase();
    EXPECT_EQ(PlayerInventory::GetItemCount(Items::GetItemWithID("Currency_Coin")), 12000);
    EXPECT_EQ(PlayerInventory::GetItemCount(Items::GetItemWithID("Currency_PerkToken")), 6);
    EXPECT_EQ(PlayerInventory::GetItemCount(Items::GetItemWithID("Currency_DungeonKey")), 2);
    // The list is rebuilt at each grant and not appended to, so two grants still leave 3 entries.
    EXPECT_EQ(pack.CurrencyPrizes.size(), 3u);
}

TEST_F(LootBoxDataTest, AMissingRowReadsAsEmptyAndGrantsNothing) {
    LootBoxData box("Chest_Nowhere");
    EXPECT_TRUE(box.Name.empty());
    // A price of -1 marks a value that was not found, which keeps it apart from a price of 0.
    EXPECT_EQ(box.Price, -1);
    EXPECT_TRUE(box.Prize.Gear.empty());
    box.GrantLoot();
    // An item may be listed with a quantity of 0, so the check is on quantities and not on an
    // empty list.
    for (const ItemData& owned : PlayerInventory::GetAllOwnedItems()) EXPECT_LE(owned.Quantity, 0);
}

TEST_F(LootBoxDataTest, TheGrantsEventTypeFollowsThePriceAndEveryPriceGrants) {
    QMX::QAnalytics::CollectSensitiveData(true);
    auto qan = std::make_shared<analyticstest::RecordingService>("qan");
    // The recording service is registered before the first grant, so that it can capture the
    // events sent.
    QMX::QAnalytics::TryRegisterService(qan);
    struct Case {
        PurchaseData::CURRENCY price;
        const char* type;
    } cases[] = {{PurchaseData::CURRENCY::RewardedVideo, "receive_from_ad"},
                 {PurchaseData::CURRENCY::Gem, "receive_from_hardcurrency"},
                 {PurchaseData::CURRENCY::Coin, "receive_from_hardcurrency"}};
    Item* coin = Items::GetItemWithID("Currency_Coin");
    int expected = 0;
    for (const Case& c : cases) {
        // Cleared for each price, so the single event expected below comes from this box.
        qan->events.clear();
        LootBoxData box;
        box.PurchaseCurrency = c.price;
        // The prize is filled in directly without a roll, so the 100 coins are neither scaled nor
        // rounded.
        box.Prize.Coins = 100;
        box.Prize.Energy = 0;  // a line of 0 is skipped
        box.GrantLoot();
        // The inventory is kept from one price to the next, so the expected total grows by 100
        // each time.
        expected += 100;
        EXPECT_EQ(PlayerInventory::GetItemCount(coin), expected) << PurchaseData::ToString(c.price);
        // Only the coin line reports an event. Gem and coin prices share one event type, and the
        // movement reason is the same for all three prices.
        ASSERT_EQ(qan->events.size(), 1u) << PurchaseData::ToString(c.price);
        EXPECT_EQ(qan->events[0].EventName(), c.type);
        EXPECT_EQ(*analyticstest::ValueAs<std::string>(qan->events[0], "movement_reason_name"), "menu_lootbox");
    }
}

}  // namespace
