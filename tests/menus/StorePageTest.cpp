// The store page from its shipped template, with the overlay that runs the openings.
#include <gtest/gtest.h>

#include "economy/Items.h"
#include "economy/LootBoxData.h"
#include "economy/PlayerInventory.h"
#include "economy/PurchasingManager.h"
#include "engine/Player.h"
#include "engine/Resources.h"
#include "engine/ScrollRect.h"
#include "engine/Selectable.h"
#include "foundation/MetaData.h"
#include "foundation/SaveGeneric.h"
#include "menus/UI_CurrencyPurchaseDisplay.h"
#include "menus/UI_LootBoxDisplay.h"
#include "menus/UI_LootBoxSequence.h"
#include "menus/Popup_OfferDetails.h"
#include "menus/UI_MainMenu_Page_Store.h"
#include "ShippedEconomyTest.h"
#include "support/TempDataDir.h"
#include "ui/PopupManager.h"
#include "ui/UI_Generic.h"

namespace {
using namespace engine;

// The page and the overlay are separate objects: a tile takes the price from the inventory and
// grants the prize, while the opening plays on the overlay's sequence. The base class starts each
// test with an empty inventory, so counts can be compared with plain numbers.
class StorePageTest : public menustest::ShippedEconomyTest {
protected:
    void SetUp() override {
        ShippedEconomyTest::SetUp();
        engine::World::Instantiate(Resources::Load<GameObject>("Templates/Managers/ObjectMappings"));
        engine::World::Instantiate(Resources::Load<GameObject>(UI_Generic::TemplatePath));
        GameObject* page = engine::World::Instantiate(Resources::Load<GameObject>("Templates/UI/MainMenu/Page_Store"));
        store = page->GetComponent<UI_MainMenu_Page_Store>();
        // A fatal failure in SetUp skips the test body, so the tests may use store without
        // checking it.
        ASSERT_TRUE(store);
        Player::RunFrames(2);
        // The item registry is placed by the base class's SetUp, so these lookups have to come
        // after it.
        gem = Items::GetItemWithID("Currency_Gem");
        coin = Items::GetItemWithID("Currency_Coin");
    }
    // Passes over empty handles in the page's list. The result is null for an id that no tile has.
    UI_LootBoxDisplay* Box(const std::string& id) const {
        for (const auto& d : store->LootBoxDisplays())
            if (d && d->ID == id) return d.get();
        return nullptr;
    }
    UI_CurrencyPurchaseDisplay* Pack(const std::string& id) const {
        for (auto* d : store->GetComponentsInChildren<UI_CurrencyPurchaseDisplay>(true))
            if (d->ID == id) return d;
        return nullptr;
    }
    static std::string Price(const UI_LootBoxDisplay* tile) {
        return tile->GetComponentInChildren<Button_Purchase>(true)->TextValue()->text();
    }
    // The search includes inactive objects, so a hidden price button is still found and reports
    // false. Without that the lookup would give null just when the price is hidden.
    static bool PriceShown(const UI_LootBoxDisplay* tile) {
        return tile->GetComponentInChildren<Button_Purchase>(true)->gameObject()->activeSelf();
    }
    static UI_LootBoxSequence* Sequence() { return UI_Generic::Instance()->GetComponentInChildren<UI_LootBoxSequence>(true); }
    // Everything owned except the price paid, summed over items.
    static int TotalOwnedExcept(const Item* skip) {
        int n = 0;
        for (const ItemData& d : PlayerInventory::GetAllOwnedItems())
            if (d.Item.get() != skip) n += PlayerInventory::GetItemCount(d.Item.get());
        return n;
    }

    UI_MainMenu_Page_Store* store = nullptr;
    Item *gem = nullptr, *coin = nullptr;
};

TEST_F(StorePageTest, TilesShowTheirRowsAndAnOwnedBoxReplacesThePrice) {
    ASSERT_EQ(store->LootBoxDisplays().size(), 3u);
    EXPECT_EQ(Price(Box("Chest_Wood")), "Free");
    EXPECT_EQ(Price(Box("Chest_Silver")), "60");
    EXPECT_EQ(store->State, UI_MainMenu_Page::STATE::Default);

    UI_LootBoxDisplay* silver = Box("Chest_Silver");
    // No frame runs between this grant and the checks below, so the tile and the page's state must
    // both change within the grant itself.
    Give(Items::GetItemWithID("LootBox_Silver"), 1);
    EXPECT_FALSE(PriceShown(silver));
    ASSERT_TRUE(silver->Badge());
    EXPECT_TRUE(silver->Badge()->gameObject()->activeSelf());
    EXPECT_EQ(silver->Badge()->GetComponentInChildren<Text>(true)->text(), "x1");
    EXPECT_EQ(store->State, UI_MainMenu_Page::STATE::PendingSignificant);

    silver->Purchase();  // spends the owned box, no currency
    EXPECT_EQ(Count(Items::GetItemWithID("LootBox_Silver")), 0);
    EXPECT_TRUE(PriceShown(silver));
    EXPECT_FALSE(silver->Badge()->gameObject()->activeSelf());
    EXPECT_EQ(store->State, UI_MainMenu_Page::STATE::Default);
    EXPECT_TRUE(Sequence()->Opening());
}

TEST_F(StorePageTest, AGemBoxIsGrantedOnceWhenPaidAndTwoSuccessReportsOpenOneBox) {
    Give(gem, 100);
    UI_LootBoxDisplay* silver = Box("Chest_Silver");
    silver->Purchase();
    // The price is 60, so 100 gems leave 40.
    EXPECT_EQ(Count(gem), 40);
    ASSERT_TRUE(Sequence()->Opening());
    // Taken while the opening has only just begun. Later checks compare with it, so both a second
    // grant and a lost one would show.
    const int granted = TotalOwnedExcept(gem);
    EXPECT_GT(granted, 0) << "the prize is owned before the reveal shows it";
    silver->OnPurchaseSuccess();  // a second report of the same press
    EXPECT_EQ(TotalOwnedExcept(gem), granted);

    // The process stops in the middle of the reveal; the saved counts come back as they were.
    Player::RunFrames(40);
    const std::string record = PlayerInventory::ItemCountsRecord();
    // Emptying the inventory first means that the counts below can only come from the record.
    PlayerInventory::ResetState();
    PlayerInventory::LoadItemCounts(record);
    EXPECT_EQ(TotalOwnedExcept(gem), granted);
    // The price stays paid after the reload, just as the prize stays owned.
    EXPECT_EQ(Count(gem), 40);
}

TEST_F(StorePageTest, APackIsPaidThenGrantedAndAShortageChangesNothing) {
    UI_CurrencyPurchaseDisplay* pouch = Pack("Pack_Coins_Small");
    ASSERT_TRUE(pouch);
    // With no gems the press must neither grant coins nor take the gem count below 0.
    pouch->Purchase();
    EXPECT_EQ(Count(coin), 0);
    EXPECT_EQ(Count(gem), 0);
    Give(gem, 50);
    pouch->Purchase();
    // The pack costs 40 gems, so 10 of the 50 remain.
    EXPECT_EQ(Count(gem), 10);
    EXPECT_EQ(Count(coin), 1000);
    // A pack has several of these displays and some may have no text, so all are searched and the
    // text is checked for null first.
    const auto display = pouch->GetComponentsInChildren<UI_PriceDisplay>(true);
    bool shown = false;
    for (auto* d : display)
        if (d->TextValue() && d->TextValue()->text() == "+1000") shown = true;
    EXPECT_TRUE(shown) << "the coin row shows the pack's quantity";
}

TEST_F(StorePageTest, AShortageScrollsToItsSectionInAFifthOfASecond) {
    auto* scroll = store->GetComponentInChildren<ScrollRect>(true);
    ASSERT_TRUE(scroll);
    // The second target is reached from where the first scroll ended, so the page is moved from
    // two different starting points.
    for (float target : {UI_MainMenu_Page_Store::GemSectionPosition, UI_MainMenu_Page_Store::CoinSectionPosition}) {
        store->SetScrollRectVertical(target);
        Player::RunFrames(20);
        // The scroll must end on the target itself, not merely close to it.
        EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), target);
    }
}

TEST_F(StorePageTest, TheInfoButtonShowsTheBoxsNameAndLongDescriptionUntilClosed) {
    PopupManager* stack = UI_Generic::Instance()->PopupManager();
    auto* details = UI_Generic::Instance()->GetComponentInChildren<Popup_OfferDetails>(true);
    ASSERT_TRUE(details);
    const auto settle = [&] {
        // The limit of 600 steps lets a popup that never settles fail the checks below instead of
        // hanging the test.
        for (int i = 0; i < 600 && stack->PopupActing(); ++i) Player::Step();
    };
    const auto text = [&](const char* child) {
        return details->transform()->Find(std::string("Content/Panel/") + child)->gameObject()->GetComponent<Text>()->text();
    };
    const auto click = [](Component* root, const char* path) {
        Transform* t = root->transform()->Find(path);
        // A fatal assertion returns only from this lambda, which must therefore return void. It
        // protects the next line from a null transform, and the test itself goes on.
        ASSERT_TRUE(t) << path;
        t->gameObject()->GetComponent<Button>()->onClick().Invoke();
    };
    const int gems = PlayerInventory::GetItemCount(gem);
    // Both boxes use the same popup, so the second pass also shows that the first box's texts are
    // replaced.
    for (const char* id : {"Chest_Wood", "Chest_Silver"}) {
        SCOPED_TRACE(id);
        const LootBoxData box(id);
        click(Box(id), "ButtonInfo");
        settle();
        EXPECT_EQ(stack->TopPopup(), details);
        EXPECT_TRUE(UI_Generic::Instance()->CanvasObject()->activeSelf());
        EXPECT_EQ(text("Name"), box.Name);
        EXPECT_EQ(text("Description"), box.LongDescription);
        // If the two descriptions were equal, the check above could not tell which of them the
        // popup shows.
        EXPECT_NE(box.LongDescription, box.ShortDescription);
        click(details, "Content/Panel/Button_Close");
        settle();
        EXPECT_TRUE(stack->Popups().empty());
    }
    // The sheet's "/n" is a line break on the popup.
    EXPECT_NE(LootBoxData("Chest_Wood").LongDescription.find('\n'), std::string::npos);
    EXPECT_EQ(PlayerInventory::GetItemCount(gem), gems);  // looking spends nothing
}

TEST_F(StorePageTest, APurchaseButtonRunsItsActionOncePerClickHoweverOftenItIsInitialised) {
    GameObject* g = GameObject::Create("Buy");
    // The plain button sits on the same object as the purchase button, which passes its clicks on
    // to the callback.
    auto* button = g->AddComponent<Button>();
    auto* buy = g->AddComponent<Button_Purchase>();
    int presses = 0;
    buy->SetOnPressCallback([&] { ++presses; });
    buy->Initialize(PurchaseData::CURRENCY::Gem, "60");
    // The repeat is the point of the test: if each call added another click listener, one click
    // would count 2 presses.
    buy->Initialize(PurchaseData::CURRENCY::Gem, "60");
    button->onClick().Invoke();
    EXPECT_EQ(presses, 1);
}

}  // namespace
