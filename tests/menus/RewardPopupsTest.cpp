// The overlay's reward and detail popups, and the received-item reveal.
#include "MenuViewsFixture.h"
#include "menus/Popup_FulfillPurchase.h"
#include "menus/Popup_OfflineIncome.h"
#include "menus/Popup_PermaLevelUp.h"
#include "menus/UI_ItemReceiveSequence.h"

using namespace engine;
using menutest::MenuViewsTest;

namespace {

using RewardPopups = MenuViewsTest;

TEST_F(RewardPopups, LevelUpCoinsAreCutToWholeHundreds) {
    struct Case {
        float multiplier;
        int reward, coins;
    };
    // The product is cut down, not rounded: 1.5 x 250 = 375 gives 300, 0.3 x 250 = 75 gives 0, and
    // 1 x 99 gives 0.
    const Case cases[] = {{1.5f, 250, 300}, {0.3f, 250, 0}, {1.f, 250, 200}, {4.f, 250, 1000}, {1.f, 99, 0}, {0.f, 250, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(Popup_PermaLevelUp::CoinReward(c.multiplier, c.reward), c.coins) << c.multiplier << " x " << c.reward;
}

TEST_F(RewardPopups, LevelUpOpensOnTheOverlayAndClaimGrantsWhatItShows) {
    auto* popup = overlay->GetComponentInChildren<Popup_PermaLevelUp>(true);
    ASSERT_TRUE(popup);
    overlay->OnPermaLevelUp();
    // The popup is on the stack for good only once its opening has run, so the stack is read when
    // idle.
    UntilIdle(OverlayStack());
    EXPECT_EQ(OverlayStack()->TopPopup(), popup);
    const auto text = [&](const char* path) {
        return popup->transform()->Find(std::string("Content/Panel/") + path)->gameObject()->GetComponent<Text>()->text();
    };
    // The labels are compared before the claim and the inventory after it, both against the same
    // values, so what is shown and what is granted cannot drift apart.
    EXPECT_EQ(text("Gems"), "x" + std::to_string(MetaData::PermaLevelGemReward()));
    EXPECT_EQ(text("Coins"), "x" + std::to_string(popup->Coins()));
    EXPECT_EQ(popup->Coins() % 100, 0);
    popup->Claim();
    EXPECT_EQ(PlayerInventory::GetItemCount(gem()), MetaData::PermaLevelGemReward());
    EXPECT_EQ(PlayerInventory::GetItemCount(coin()), popup->Coins());
    UntilIdle(OverlayStack());
    EXPECT_TRUE(OverlayStack()->Popups().empty());
}

TEST_F(RewardPopups, MissingItemsShowsOnlyTheTilesOfItsLastUse) {
    auto* popup = overlay->GetComponentInChildren<Popup_FulfillPurchase>(true);
    ASSERT_TRUE(popup);
    int calls = 0;
    // The first callback adds 1 and the second adds 10, so the final value of calls tells which
    // one ran and how often.
    overlay->OnMissingItems({ItemData(coin(), 50), ItemData(item("Weapon_Bow"), 2), ItemData(gem(), 1)}, [&] { ++calls; });
    UntilIdle(OverlayStack());
    EXPECT_EQ(popup->Displays().size(), 3u);
    // Called while the popup is still open from the first use. Its three tiles and its callback
    // must both be replaced.
    overlay->OnMissingItems({ItemData(coin(), 10)}, [&] { calls += 10; });
    Player::Step();
    ASSERT_EQ(popup->Displays().size(), 1u);
    EXPECT_EQ(popup->Displays()[0]->ItemData().Quantity, 10);
    // Displays() is the popup's own list. Counting the children of the tile parent also catches
    // old tiles that left the list but stayed in the scene.
    const Transform* parent = popup->transform()->Find("Content/Panel/Items");
    int live = 0;
    for (const Transform* c : parent->children()) live += c->gameObject()->GetComponent<UI_ItemDisplay>() ? 1 : 0;
    EXPECT_EQ(live, 1);
    popup->Purchase();  // does nothing
    EXPECT_EQ(calls, 0);
    popup->OnSuccess();
    Player::RunFrames(20);
    EXPECT_EQ(calls, 0);  // half a second later
    // The callback is delayed: still 0 after 20 frames, and 10 after 40, so only the second use's
    // callback ran, and ran once.
    Player::RunFrames(20);
    EXPECT_EQ(calls, 10);
}

TEST_F(RewardPopups, OfflineIncomeShowsItsAmountAndGrantsNothing) {
    auto* popup = overlay->GetComponentInChildren<Popup_OfflineIncome>(true);
    ASSERT_TRUE(popup);
    popup->Initialize(1234);
    overlay->OpenPopup(popup, false);
    // Opened is set at once, before the opening has run.
    EXPECT_TRUE(popup->Opened);
    UntilIdle(OverlayStack());
    popup->Claim();
    UntilIdle(OverlayStack());
    EXPECT_FALSE(popup->Opened);
    // The inventory starts empty, so a claim that paid out would leave 1234 here.
    EXPECT_EQ(PlayerInventory::GetItemCount(coin()), 0);
}

TEST_F(RewardPopups, AReceivedItemIsRevealedOnceAndTheOverlayHidesAfter) {
    auto* reveal = overlay->GetComponentInChildren<UI_ItemReceiveSequence>(true);
    ASSERT_TRUE(reveal);
    overlay->OnItemReceived(ItemData(item("Character_02"), 1));
    EXPECT_TRUE(reveal->Active());
    EXPECT_TRUE(overlay->CanvasObject()->activeSelf());
    EXPECT_EQ(reveal->Display()->ItemData().Item.get(), item("Character_02"));
    EXPECT_TRUE(reveal->Display()->transform()->Find("Character/Content/Unlocked")->gameObject()->activeSelf());
    Player::RunUntil([&] { return !reveal->Active(); }, 600);
    // RunUntil can also end at its limit of 600, so this check tells a finished reveal from one
    // that is still running.
    EXPECT_FALSE(reveal->Active());
    // The overlay's canvas is expected to be off one frame after the reveal ends.
    Player::Step();
    EXPECT_FALSE(overlay->CanvasObject()->activeSelf());
}

}  // namespace
