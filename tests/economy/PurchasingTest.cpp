/*
 * Checks buying things and reading prices from text. TryPurchase first refuses a price that is
 * empty, not positive or lacks an item; it then compares the price with the inventory and either
 * takes all of it and calls the success callback, or takes nothing and calls the failure callback.
 * A shortfall keeps the request in PurchaseData, while a refusal leaves that empty and logs an
 * error. The rest covers the two-letter currency codes and the lists that
 * Utilities::ParseCurrencies turns into items with quantities.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "EconomyTestItems.h"
#include "economy/PlayerInventory.h"
#include "economy/PurchasingManager.h"
#include "economy/Utilities.h"
#include "support/EngineTest.h"

namespace {
using economytest::TestItems;
using Reason = PurchasingManager::MOVEMENT_REASON_NAME;
using CURRENCY = PurchaseData::CURRENCY;

class Purchasing : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        items.Build();
    }
    economytest::TestItems items;
    int successes = 0, failures = 0;

    // Counts both outcomes, so a test can see that exactly one callback ran.
    void Buy(const std::vector<ItemData>& price) {
        PurchasingManager::TryPurchase(price, Reason::menu_upgrade_item, [this] { ++successes; }, [this] { ++failures; });
    }
    // Searches the text instead of counting errors, since a purchase may log unrelated ones. A hit
    // means the price itself was rejected; a plain shortfall does not log this.
    bool LoggedRefusal() const {
        for (const auto& e : errors)
            if (e.find("Purchase refused") != std::string::npos) return true;
        return false;
    }
};

// The inventory owns nothing here, so every record of a price is missing in full.
TEST_F(Purchasing, OnlyTheFirstShortfallChoosesTheNotice) {
    struct Case {
        const char* what;
        std::vector<ItemData> price;
        const char* notice;
    };
    // The record that comes first decides. Coins before bow copies give the coin notice, and
    // energy before coins gives an empty one: the search does not go on to the coins.
    const Case cases[] = {
        {"coins", {ItemData(items.coin, 8)}, "Missing Coins!"},
        {"upgrade: coins before copies", {ItemData(items.coin, 100), ItemData(items.bow, 3)}, "Missing Coins!"},
        {"gear copies", {ItemData(items.bow, 3)}, "Insufficient upgrade materials!"},
        {"owned loot box", {ItemData(items.lootBox, 1)}, "Missing items!"},
        {"gems", {ItemData(items.gem, 30)}, "Missing Gems!"},
        {"energy shows nothing", {ItemData(items.energy, 1)}, ""},
        {"energy then coins", {ItemData(items.energy, 1), ItemData(items.coin, 5)}, ""},
        {"perk tokens", {ItemData(items.perkToken, 2)}, "Missing items!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto missing = PurchasingManager::GetMissingItems(c.price);
        // Nothing is owned, so each record of the price is expected back with its full quantity.
        ASSERT_EQ(missing.size(), c.price.size());
        EXPECT_EQ(missing.front().Item.get(), c.price.front().Item.get());
        EXPECT_EQ(missing.front().Quantity, c.price.front().Quantity);
        EXPECT_EQ(PurchasingManager::ShortfallNotice(missing.front()), c.notice);
    }
}

TEST_F(Purchasing, AShortfallCallsOnlyTheFailureCallbackAndKeepsTheRequest) {
    Buy({ItemData(items.coin, 100), ItemData(items.bow, 3)});
    EXPECT_EQ(successes, 0);
    EXPECT_EQ(failures, 1);
    // The whole request is kept in its order, including the copies that the notice did not
    // mention.
    ASSERT_EQ(PurchasingManager::PurchaseData().size(), 2u);
    EXPECT_EQ(PurchasingManager::PurchaseData()[1].Item.get(), items.bow);
    EXPECT_FALSE(LoggedRefusal());

    // Without callbacks a shortfall is still safe.
    PurchasingManager::TryPurchase(ItemData(items.energy, 1), Reason::menu_enter_game, nullptr, nullptr);
    // The count is still the 1 from the first attempt, as this call was given no callback to raise
    // it.
    EXPECT_EQ(failures, 1);
}

TEST_F(Purchasing, AnOwnedPriceIsTakenAndTheItemGranted) {
    PlayerInventory::SetItemCount(items.coin, 150);
    PlayerInventory::SetItemCount(items.bow, 4);
    // Starts at -1, so a callback that never ran differs from one that ran before any update.
    int updates = 0, updatesBeforeGrant = -1;
    // Declared after the counter it refers to, so it goes out of scope first.
    engine::ScopedSubscription<> counting(PlayerInventory::InventoryUpdated, [&updates] { ++updates; });
    PurchasingManager::TryPurchase(
        {ItemData(items.coin, 100), ItemData(items.bow, 3)}, Reason::menu_lootbox,
        [&] {
            ++successes;
            // Read before AddItems, whose own update would otherwise be counted with the payment.
            updatesBeforeGrant = updates;
            PlayerInventory::AddItems(ItemData(items.lootBox, 1), PlayerInventory::EVENT::buy, Reason::menu_lootbox,
                                      true);
        },
        [this] { ++failures; });
    EXPECT_EQ(successes, 1);
    EXPECT_EQ(failures, 0);
    // 150 - 100 = 50 coins, and below 4 - 3 = 1 bow.
    EXPECT_EQ(PlayerInventory::GetItemCount(items.coin), 50);
    EXPECT_EQ(PlayerInventory::GetItemCount(items.bow), 1);
    EXPECT_EQ(PlayerInventory::GetItemData(items.lootBox).Quantity, 1);
    // Looks in the list itself, as the grant must leave a record there and not just a readable
    // quantity.
    const bool listed = std::any_of(PlayerInventory::Inventory.begin(), PlayerInventory::Inventory.end(),
                                    [this](const ItemData& d) { return d.Item.get() == items.lootBox; });
    EXPECT_TRUE(listed);
    // The price goes in one update, before the success callback.
    EXPECT_EQ(updatesBeforeGrant, 1);
    EXPECT_FALSE(LoggedRefusal());
    // The fixture's items have no sheet names: their economy events drop the empty sub-type with an error line.
    for (const std::string& e : errors) EXPECT_NE(e.find("[AnalyticsEvent]"), std::string::npos) << e;
}

TEST_F(Purchasing, EnoughCoinsButTooFewCopiesFailsOnTheCopiesAndTakesNothing) {
    PlayerInventory::SetItemCount(items.coin, 100);
    PlayerInventory::SetItemCount(items.bow, 2);
    Buy({ItemData(items.coin, 100), ItemData(items.bow, 3)});
    EXPECT_EQ(successes, 0);
    EXPECT_EQ(failures, 1);
    const auto missing = PurchasingManager::GetMissingItems(PurchasingManager::PurchaseData());
    // The 100 coins cover the price exactly and are not reported. The bow is, with the difference
    // 3 - 2 = 1 instead of the full price.
    ASSERT_EQ(missing.size(), 1u);
    EXPECT_EQ(missing[0].Item.get(), items.bow);
    EXPECT_EQ(missing[0].Quantity, 1);
    EXPECT_EQ(PurchasingManager::ShortfallNotice(missing[0]), "Insufficient upgrade materials!");
    // The coins were sufficient but stay untouched: a price is taken whole or not at all.
    EXPECT_EQ(PlayerInventory::GetItemCount(items.coin), 100);
    EXPECT_EQ(PlayerInventory::GetItemCount(items.bow), 2);
    EXPECT_FALSE(LoggedRefusal());
}

TEST_F(Purchasing, PricesThatAreMissingNotPositiveOrWithoutItemAreRefused) {
    struct Case {
        const char* what;
        std::vector<ItemData> price;
    };
    // One bad record spoils the whole price, as in the third row, where the coins alone would be a
    // valid request.
    const Case cases[] = {
        {"a price missing from its sheet reads -1", {ItemData(items.gem, -1)}},
        {"a zero price", {ItemData(items.coin, 0)}},
        {"one bad record of several", {ItemData(items.coin, 100), ItemData(items.bow, -1)}},
        {"a rewarded-video price has no item", {ItemData(CURRENCY::RewardedVideo, 1)}},
        {"an unknown code has no item", {ItemData(CURRENCY::None, 5)}},
        {"an empty price", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both counters and the error list outlive a row, so they are cleared before the next one
        // is judged.
        successes = failures = 0;
        errors.clear();
        Buy(c.price);
        EXPECT_EQ(successes, 0);
        EXPECT_EQ(failures, 1);
        EXPECT_TRUE(LoggedRefusal());
        // A refused price is not kept as a request, unlike one that merely falls short.
        EXPECT_TRUE(PurchasingManager::PurchaseData().empty());
    }
}

TEST_F(Purchasing, PayingWithGemsRefusesACostBelowOne) {
    // The cost is a bare number here, and 0 and -1 are refused in the same way as in a price list.
    for (int cost : {0, -1}) {
        successes = failures = 0;
        errors.clear();
        PurchasingManager::PurchaseWithHardCurrency(cost, Reason::ingame_revive, [this] { ++successes; },
                                                    [this] { ++failures; });
        EXPECT_EQ(successes, 0);
        EXPECT_EQ(failures, 1);
        EXPECT_TRUE(LoggedRefusal());
    }
}

TEST_F(Purchasing, PriceCodesAndTheirItems) {
    struct Case {
        const char* code;
        CURRENCY currency;
        // A pointer to a member: the row names a field of TestItems, and items.*(c.item) reads it
        // from this fixture. Null marks a currency without an item.
        Item* TestItems::*item;
    };
    const Case cases[] = {
        {"RV", CURRENCY::RewardedVideo, nullptr}, {"HC", CURRENCY::Gem, &economytest::TestItems::gem},
        {"CO", CURRENCY::Coin, &economytest::TestItems::coin}, {"PE", CURRENCY::PerkToken, &economytest::TestItems::perkToken},
        {"KE", CURRENCY::Key, &economytest::TestItems::key},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(PurchaseData::CurrencyCodes::GetCurrencyFromCode(c.code), c.currency);
        EXPECT_EQ(PurchaseData::CurrencyCodes::GetCurrencyItem(c.currency), c.item ? items.*(c.item) : nullptr);
    }
    // Energy has an item but no code, which is why "EN" is among the bad codes below.
    EXPECT_EQ(PurchaseData::CurrencyCodes::GetCurrencyItem(CURRENCY::Energy), items.energy);
    // A rewarded video has no item either, but asking for it is not an error, unlike asking for
    // None below.
    EXPECT_TRUE(errors.empty());

    // Codes are compared exactly.
    for (const char* bad : {"hc", "EN", "", "HC "}) {
        errors.clear();
        EXPECT_EQ(PurchaseData::CurrencyCodes::GetCurrencyFromCode(bad), CURRENCY::None);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0], std::string("Couldn't find Purchase Currency for code: ") + bad);
    }
    errors.clear();
    EXPECT_EQ(PurchaseData::CurrencyCodes::GetCurrencyItem(CURRENCY::None), nullptr);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "Couldn't find Item for Currency: None");
}

TEST_F(Purchasing, CurrencyListsParseInTextOrder) {
    struct Case {
        const char* text;
        std::vector<std::pair<Item* TestItems::*, int>> expected;
    };
    // Runs of spaces, a tab and blanks at either end all separate entries without producing empty
    // ones. Text with no entries gives an empty list and no error.
    const Case cases[] = {
        {"CO:100 HC:5", {{&TestItems::coin, 100}, {&TestItems::gem, 5}}},
        {"CO:100  HC:5", {{&TestItems::coin, 100}, {&TestItems::gem, 5}}},
        {"  KE:1\tPE:3 ", {{&TestItems::key, 1}, {&TestItems::perkToken, 3}}},
        {"", {}},
        {"   ", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<ItemData> list;
        Utilities::ParseCurrencies(c.text, list);
        // Stops the test on a wrong size, because the loop below indexes expected by the list's
        // length.
        ASSERT_EQ(list.size(), c.expected.size());
        for (size_t i = 0; i < list.size(); ++i) {
            EXPECT_EQ(list[i].Item.get(), items.*(c.expected[i].first));
            EXPECT_EQ(list[i].Quantity, c.expected[i].second);
        }
    }
    EXPECT_TRUE(errors.empty());

    // Appends to what the list holds.
    std::vector<ItemData> list{ItemData(items.energy, 1)};
    // The energy entry stays first and the coins come second.
    Utilities::ParseCurrencies("CO:7", list);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[1].Quantity, 7);
}

TEST_F(Purchasing, MalformedCurrencyEntriesAreSkippedWithAnErrorLine) {
    std::vector<ItemData> list;
    // "CO:abc" and "CO:-" hold no number, the bare "HC" has no amount, and 99999999999 does not
    // fit an int. That makes four error lines, and HC:5 is the one entry left.
    Utilities::ParseCurrencies("CO:abc HC HC:5 CO:99999999999 CO:-", list);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].Item.get(), items.gem);
    EXPECT_EQ(list[0].Quantity, 5);
    EXPECT_EQ(errors.size(), 4u);

    // An unknown code keeps its place with no item, so a caller can refuse it.
    list.clear();
    errors.clear();
    Utilities::ParseCurrencies("XX:5", list);
    ASSERT_EQ(list.size(), 1u);
    // TryPurchase refuses a price holding such a record, so an unknown code cannot make a purchase
    // cheaper by vanishing from the list.
    EXPECT_FALSE(list[0].Valid());
    // One line for the code, one for the missing item.
    EXPECT_EQ(errors.size(), 2u);
}

}  // namespace
