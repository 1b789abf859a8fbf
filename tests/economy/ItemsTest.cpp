/*
 * Covers the item registry: lookup by ID, the order and kinds of the listed items, and the drawing
 * of random gear rewards. The draws depend on what PlayerInventory holds, on copies already spent
 * on upgrades and on loot picked up in Loot::Current. The last test combines these and repeats the
 * random stream to predict each result.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "economy/Items.h"
#include "economy/Loot.h"
#include "economy/PlayerInventory.h"
#include "foundation/RandomUtils.h"
#include "economy/EconomyFixture.h"

namespace {

using Reason = PlayerInventory::MOVEMENT_REASON_NAME;
using Event = PlayerInventory::EVENT;

class ItemsTest : public testsupport::EconomyTest {};

TEST_F(ItemsTest, LookupTrimsButComparesCaseExactly) {
    Item* bow = Items::GetItemWithID("  Weapon_Bow \t");
    ASSERT_NE(bow, nullptr);
    EXPECT_EQ(bow->ID(), "Weapon_Bow");
    EXPECT_EQ(bow->Name(), "Hunter's Bow");
    EXPECT_TRUE(errors.empty());

    // A failed lookup returns null and logs one error with the ID as it was given.
    EXPECT_EQ(Items::GetItemWithID("weapon_bow"), nullptr);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "Couldn't find Item with ID: weapon_bow");

    // Passing true keeps a failed lookup quiet, and an absent ID is quiet by itself, so the error
    // count stays at 1.
    EXPECT_EQ(Items::GetItemWithID("Nothing", true), nullptr);
    EXPECT_EQ(Items::GetItemWithID(std::nullopt), nullptr);
    EXPECT_EQ(errors.size(), 1u);
}

TEST_F(ItemsTest, RegistryListsGearFirstAndTellsEachKind) {
    const auto& all = items->AllItems();
    ASSERT_EQ(all.size(), 25u);
    EXPECT_EQ(all.front()->ID(), "Weapon_Bow");
    EXPECT_EQ(items->AllGear().size(), 14u);
    // The 14 gear items fill indices 0 to 13, so index 14 is the first item that is not gear.
    EXPECT_EQ(all[14]->ID(), "Currency_Gem");
    EXPECT_EQ(all.back()->ID(), "Character_03");

    EXPECT_EQ(item("Armor_Plate")->GetItemType(), Item::Type::Gear);
    EXPECT_EQ(item("Currency_Coin")->GetItemType(), Item::Type::Currency);
    EXPECT_EQ(item("LootBox_Wood")->GetItemType(), Item::Type::LootBox);
    EXPECT_EQ(item("Character_02")->GetItemType(), Item::Type::Character);
    EXPECT_TRUE(Items::IsReady());
    ASSERT_NE(Items::Generic(), nullptr);
    EXPECT_EQ(Items::Generic()->Coin->GetCurrencyType(), VIRTUALCURRENCY::Coin);
    EXPECT_EQ(Items::Generic()->DungeonKey->ID(), "Currency_DungeonKey");
    EXPECT_EQ(ItemGear::MaxLevel(), 10);
}

TEST_F(ItemsTest, LeastCopiesBreaksTiesByOrderAndIgnoresEmptyInput) {
    Item* a = item("Weapon_Bow");
    Item* b = item("Armor_Robe");
    struct Case {
        std::vector<std::pair<Item*, int>> copies;
        Item* expected;
    };
    // The first entry with the smallest count wins, so swapping two equal entries swaps the
    // result. The search starts at INT_MAX and needs a strictly smaller count.
    const Case cases[] = {
        {{{a, 2}, {b, 2}}, a},
        {{{b, 2}, {a, 2}}, b},
        {{{a, 3}, {b, 2}}, b},
        {{{a, INT_MAX}}, nullptr},  // never strictly below the start value
        {{}, nullptr},
    };
    for (const auto& c : cases) EXPECT_EQ(Items::GetItemWithLeastCopies(c.copies), c.expected);
}

TEST_F(ItemsTest, EmptyPoolDrawsNothingAndZeroDrawsStillRebuildThePool) {
    // The pool is made from owned gear, and nothing is owned yet, so even three draws give
    // nothing.
    EXPECT_TRUE(Items::GetRandomGear(3).empty());
    PlayerInventory::AddItems(ItemData(item("Armor_Robe"), 1), Event::receive_as_reward, Reason::debug, true);
    // Asking for no draws still refreshes the pool, which now holds the robe.
    EXPECT_TRUE(Items::GetRandomGear(0).empty());
    ASSERT_EQ(Items::AvailableGearRewards().size(), 1u);
    EXPECT_EQ(Items::AvailableGearRewards()[0].get(), item("Armor_Robe"));
}

TEST_F(ItemsTest, CumulativeCopiesOfALevelWithoutASheetValueCountsZero) {
    Item* bow = item("Weapon_Bow");
    PlayerInventory::SetItemLevel(bow, 3);
    EXPECT_EQ(bow->CumulativeCopies(), 5);
    // Level 42 lies beyond the maximum of 10, so the sheet has no entry for it.
    PlayerInventory::SetItemLevel(bow, 42);
    EXPECT_EQ(bow->CumulativeCopies(), 0);
}

// Replays the same random stream to check each draw, in order, with its own copy counts.
TEST_F(ItemsTest, RandomGearFollowsTheDrawsInOrder) {
    Item* bow = item("Weapon_Bow");
    Item* robe = item("Armor_Robe");
    Item* ring = item("Accessory_Ring");
    // The coins are there to show that owned items other than gear stay out of the pool.
    PlayerInventory::AddItems({ItemData(bow, 4), ItemData(robe, 1), ItemData(ring, 1), ItemData(item("Currency_Coin"), 9)},
                              Event::receive_as_reward, Reason::debug);
    PlayerInventory::SetItemLevel(robe, 2);  // 2 copies used up by its upgrade
    // Unbanked loot counts as copies too: the ring has 1 owned and 2 here, so 3. The gem is
    // ignored because it is not gear.
    Loot::Current.emplace_back(ring, 2);
    Loot::Current.emplace_back(item("Currency_Gem"), 5);

    for (uint32_t seed : {1u, 2u, 3u, 99u}) {
        RandomUtils::m_random.Seed(seed);
        // The state is saved before the draw and restored after it, so the loop below sees exactly
        // the numbers that GetRandomGear used.
        const auto state = RandomUtils::m_random.state();
        const auto drawn = Items::GetRandomGear(12);
        RandomUtils::m_random.set_state(state);

        std::vector<Item*> pool{bow, robe, ring};
        // Starting counts: the bow has 4, the robe 1 owned plus 2 spent, the ring 1 owned plus 2
        // looted.
        std::vector<std::pair<Item*, int>> copies{{bow, 4}, {robe, 3}, {ring, 3}};
        ASSERT_EQ(drawn.size(), 12u);
        for (const auto& d : drawn) {
            Item* expected;
            // Each draw takes one number to choose the method, and a second one only for an even
            // pick from the pool. An extra or missing call would shift all later draws.
            if (RandomUtils::Range(0.f, 1.f) < 0.5f) {
                expected = pool[RandomUtils::Range(0, 3)];
            } else {
                // On a tie min_element returns the first entry, so the robe goes before the ring
                // at 3 each.
                auto it = std::min_element(copies.begin(), copies.end(),
                                           [](const auto& x, const auto& y) { return x.second < y.second; });
                expected = it->first;
                // Only this branch raises a count: once the robe reaches 4, the ring at 3 is next.
                // Even picks leave the counts alone.
                ++it->second;
            }
            EXPECT_EQ(d.Item.get(), expected) << "seed " << seed;
            EXPECT_EQ(d.Quantity, 1);
        }
    }
}

}  // namespace
