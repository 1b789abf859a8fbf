// The perks page: a perk bought for coins, its reveal on the overlay and the rebuilt list.
#include <algorithm>

#include "MenuViewsFixture.h"
#include "engine/ScrollRect.h"
#include "foundation/MetaData.h"

using namespace engine;
using menutest::MenuViewsTest;

namespace {

// Tests buy through perks->GetPerk(), let the reveal on the overlay run out, then read the page
// again. A fatal failure in SetUp keeps the test body from running, so the bodies may rely on a
// library being there and on one row per perk, and may index Displays() and Perks with the same
// number.
class PerksPage : public MenuViewsTest {
protected:
    void SetUp() override {
        MenuViewsTest::SetUp();
        PlaceMenu();
        Player::Step();
        library = PerkLibrary::Instance();
        ASSERT_TRUE(library);
        ASSERT_EQ(perks->Displays().size(), library->Perks.size());
    }
    UISequence* Reveal() const { return overlay->GetComponentInChildren<UI_PerkReceivedSequence>(true); }
    void UntilRevealed() const {
        Player::RunUntil([this] { return !Reveal()->Active(); }, 600);
        // Gives the page one more frame after the reveal has gone inactive, before a test reads
        // the rebuilt list.
        Player::Step();
    }
    // The tests do not fix which perk is won, so a sum of 1 shows that one level was granted,
    // whichever perk got it.
    int TotalLevels() const {
        int total = 0;
        for (const auto& p : library->Perks) total += p->Level();
        return total;
    }
    static int Price(int n) { return MetaData::PerkPrice(n); }
    PerkLibrary* library = nullptr;
};

TEST_F(PerksPage, ABoughtPerkIsRevealedThenTheListRebuildsAtIt) {
    Own(coin(), 10000);
    ASSERT_EQ(perks->PriceText()->text(), std::to_string(Price(0)));
    // A handle that turns false once its row is destroyed, which tells a rebuilt list from one
    // refreshed in place.
    const auto oldRow = perks->Displays().front();
    perks->GetPerk();
    EXPECT_EQ(PlayerInventory::GetItemCount(coin()), 10000 - Price(0));
    EXPECT_EQ(TotalLevels(), 1);
    EXPECT_EQ(Progress::PerksGained(), 1);
    EXPECT_TRUE(Reveal()->Active());
    EXPECT_TRUE(overlay->Visible());
    // Until the reveal ends the page shows the old price and rows.
    EXPECT_EQ(perks->PriceText()->text(), std::to_string(Price(0)));
    EXPECT_TRUE(oldRow);

    // A second purchase while the reveal runs is refused.
    perks->GetPerk();
    EXPECT_EQ(TotalLevels(), 1);
    EXPECT_EQ(PlayerInventory::GetItemCount(coin()), 10000 - Price(0));

    UntilRevealed();
    EXPECT_FALSE(oldRow);  // rebuilt
    EXPECT_EQ(perks->PriceText()->text(), std::to_string(Price(1)));
    // The sum of levels is 1 at this point, so the perk at level 1 is the one just won.
    const auto won = std::find_if(library->Perks.begin(), library->Perks.end(), [](const auto& p) { return p->Level() == 1; });
    ASSERT_NE(won, library->Perks.end());
    const int index = static_cast<int>(won - library->Perks.begin());
    // Position 1 is the top of the list. With 10 perks and the win at index 3 the page would
    // scroll to 1 - 3/10 = 0.7.
    EXPECT_FLOAT_EQ(perks->ScrollView()->verticalNormalizedPosition(),
                    1.f - static_cast<float>(index) / static_cast<float>(library->Perks.size()));
    EXPECT_EQ(perks->Displays()[index]->transform()->Find("Level")->gameObject()->GetComponent<Text>()->text(), "1/20");
}

TEST_F(PerksPage, ThePriceFollowsThePurchasesAndStaysAtTheLastEntry) {
    // 11 and 40 lie past the last price and must give the same price as 10.
    for (int gained : {0, 1, 5, 10, 11, 40}) {
        Save::Generic::Set<int>("PerksGained", gained);
        perks->Initialize();
        EXPECT_EQ(perks->PriceText()->text(), std::to_string(Price(gained))) << gained;
    }
    EXPECT_EQ(Price(40), Price(10));
    // The loop takes both sides from the same table, so this fixed number pins the table itself.
    EXPECT_EQ(Price(0), 500);
}

TEST_F(PerksPage, TooFewCoinsChangesNothing) {
    // One coin short is the closest amount that must still be refused.
    Own(coin(), Price(0) - 1);
    perks->GetPerk();
    EXPECT_EQ(TotalLevels(), 0);
    EXPECT_FALSE(Reveal()->Active());
    EXPECT_EQ(overlay->Notification()->TextField()->text(), "Missing Coins!");
    EXPECT_EQ(PlayerInventory::GetItemCount(coin()), Price(0) - 1);
}

TEST_F(PerksPage, TheLastPerkToTwentyHidesTheBuyAreaAndNothingMoreIsSpent) {
    // Perk 0 is left one level short and the others are full, so the purchase can only raise perk
    // 0.
    for (size_t i = 0; i < library->Perks.size(); ++i)
        Save::Generic::Set<int>("PerkLevel-" + library->Perks[i]->Name, i == 0 ? Perk::MaxLevel - 1 : Perk::MaxLevel);
    perks->Initialize();
    ASSERT_TRUE(perks->BuyAreaShown());
    Own(coin(), 100000);
    perks->GetPerk();
    EXPECT_EQ(library->Perks[0]->Level(), Perk::MaxLevel);
    UntilRevealed();
    EXPECT_FALSE(perks->BuyAreaShown());
    EXPECT_FLOAT_EQ(perks->ScrollView()->verticalNormalizedPosition(), 1.f);  // the first row: the top
    // Counted after the paid purchase, so a further drop could only come from the extra press.
    const int coins = PlayerInventory::GetItemCount(coin());
    perks->GetPerk();  // a press that reaches the page anyway
    EXPECT_EQ(PlayerInventory::GetItemCount(coin()), coins);
}

}  // namespace
