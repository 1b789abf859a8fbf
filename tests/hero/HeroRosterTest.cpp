/*
 * Checks the hero roster from the stored choice to the model on screen. The fixture wakes the
 * library from its template, and the tests then read or change the current hero through the
 * library's static functions. A change is written to the save store and announced by an event, and
 * menu holders that show the current hero rebuild their model. Further tests cover the gem price
 * of a hero and the links between heroes and their shop items.
 */
#include <gtest/gtest.h>

#include "economy/Item.h"
#include "economy/Items.h"
#include "economy/PurchasingManager.h"
#include "engine/Layers.h"
#include "engine/Player.h"
#include "engine/Resources.h"
#include "foundation/SaveGeneric.h"
#include "hero/PlayerCharacterLibrary.h"
#include "hero/PlayerCharacterMaster.h"
#include "hero/PlayerCharacterMenu.h"
#include "hero/PlayerMenu.h"
#include "support/EngineTest.h"
#include "support/TempDataDir.h"

namespace {

// The shipped roster, woken in a scene.
class HeroRoster : public testsupport::EngineTest {
protected:
    // The store is static, so it is cleared on both sides of a test. The data member is built
    // before this body runs and destroyed after the destructor's body, so the temporary directory
    // exists during both resets.
    HeroRoster() { Save::Generic::ResetForTests(); }
    ~HeroRoster() override { Save::Generic::ResetForTests(); }
    void SetUp() override {
        EngineTest::SetUp();
        auto* original = engine::Resources::Load<engine::GameObject>("Templates/Managers/PlayerCharacterLibrary");
        // The asserts stop a test here if the template is missing or the library did not register
        // itself on being instantiated.
        ASSERT_NE(original, nullptr);
        engine::World::Instantiate(original);
        ASSERT_NE(PlayerCharacterLibrary::Instance(), nullptr);
    }
    PlayerMenu* MakeHolder() {
        return engine::GameObject::Create("Holder")->AddComponent<PlayerMenu>();
    }
    testsupport::TempDataDir data;
};

TEST_F(HeroRoster, AFreshInstallPlaysTheDefaultHero) {
    EXPECT_EQ(PlayerCharacterLibrary::CurrentCharacterID(), "Hero_Character_01");
    PlayerCharacterMaster* hero = PlayerCharacterLibrary::GetCurrentCharacter();
    ASSERT_NE(hero, nullptr);
    EXPECT_EQ(hero->ID, "Hero_Character_01");
    EXPECT_EQ(hero->Name(), "Rowan");
    EXPECT_EQ(hero->HP(), 500);
}

// The fallback applies only to reading the hero: the stored ID stays as it was, so the ID and the
// returned hero can disagree. A direct lookup has no fallback and returns null.
TEST_F(HeroRoster, AnUnknownStoredHeroFallsBackToTheFirstWithoutRewritingTheStore) {
    Save::Generic::Set<std::string>("CurrentCharacter", "Hero_Character_99");
    PlayerCharacterMaster* hero = PlayerCharacterLibrary::GetCurrentCharacter();
    ASSERT_NE(hero, nullptr);
    EXPECT_EQ(hero->ID, "Hero_Character_01");
    EXPECT_EQ(PlayerCharacterLibrary::CurrentCharacterID(), "Hero_Character_99");
    EXPECT_EQ(PlayerCharacterLibrary::GetCharacterMaster("hero_character_02"), nullptr);  // exact match only
}

TEST_F(HeroRoster, SelectingAHeroStoresItAndRebuildsTheCurrentHolders) {
    PlayerMenu* holder = MakeHolder();
    EXPECT_EQ(holder->CharacterController.get(), nullptr);  // nothing until a page asks
    holder->InitializeCurrentCharacter();
    PlayerCharacterMenu* first = holder->CharacterController.get();
    ASSERT_NE(first, nullptr);
    // The Ref turns null when its object is destroyed, which the raw pointer cannot show.
    const engine::Ref<PlayerCharacterMenu> firstRef = first;
    EXPECT_EQ(first->transform()->parent(), holder->transform());
    EXPECT_EQ(first->gameObject()->layer(), engine::LayerMask::NameToLayer("UI"));
    // The child is checked too, because setting a layer on the root alone would leave the rest of
    // the model out of the UI layer.
    EXPECT_EQ(first->transform()->GetChild(0)->gameObject()->layer(), engine::LayerMask::NameToLayer("UI"));

    int changed = 0;
    PlayerCharacterLibrary::CharacterChanged.Subscribe([&] { ++changed; });
    PlayerCharacterMaster* isolde = PlayerCharacterLibrary::GetCharacterMaster("Hero_Character_02");
    ASSERT_NE(isolde, nullptr);
    PlayerCharacterLibrary::SetCurrentCharacter(isolde);
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(Save::Generic::Get<std::string>("CurrentCharacter", ""), "Hero_Character_02");
    EXPECT_EQ(holder->Character(), isolde);
    PlayerCharacterMenu* second = holder->CharacterController.get();
    ASSERT_NE(second, nullptr);
    // The new model is there as soon as the hero changes, while the old one goes with the next
    // step. The child count is therefore checked only after that step.
    EXPECT_NE(second, first);
    engine::Player::Step();
    EXPECT_EQ(firstRef.get(), nullptr);  // the old model is gone
    EXPECT_EQ(holder->transform()->childCount(), 1);

    // A disabled holder no longer follows.
    holder->set_enabled(false);
    PlayerCharacterLibrary::SetCurrentCharacter(PlayerCharacterLibrary::GetCharacterMaster("Hero_Character_03"));
    EXPECT_EQ(holder->Character(), isolde);
}

TEST_F(HeroRoster, ASelectionHolderShowsTheGivenHero) {
    PlayerMenu* holder = MakeHolder();
    PlayerCharacterMaster* brakk = PlayerCharacterLibrary::GetCharacterMaster("Hero_Character_03");
    // The hero is passed in directly, so the holder does not depend on the stored choice.
    holder->InitializeCharacter(brakk, PlayerMenu::TYPE::HeroSelection);
    ASSERT_NE(holder->CharacterController.get(), nullptr);
    EXPECT_EQ(holder->Type(), PlayerMenu::TYPE::HeroSelection);
    // Selection holders ignore hero changes.
    PlayerCharacterLibrary::SetCurrentCharacter(PlayerCharacterLibrary::GetCharacterMaster("Hero_Character_02"));
    EXPECT_EQ(holder->Character(), brakk);
}

// With no gems owned, a price of 500 must call the failure callback and not the success one. That
// is an ordinary outcome and logs no error, unlike the price of -1 further down.
TEST_F(HeroRoster, BuyingAHeroNeedsItsGemPrice) {
    engine::GameObject* object = engine::GameObject::Create("Items");
    auto* registry = object->AddComponent<GenericItems>();
    registry->Gem = engine::GameObject::Create("Gem")->AddComponent<ItemCurrency>();
    object->AddComponent<Items>()->Currencies = {registry->Gem};

    PlayerCharacterMaster* isolde = PlayerCharacterLibrary::GetCharacterMaster("Hero_Character_02");
    ASSERT_EQ(isolde->UnlockMethod, PlayerCharacterMaster::UNLOCK_METHOD::HC);
    EXPECT_EQ(isolde->PurchasePrice(), 500);
    bool bought = false, failed = false;
    const auto buy = [&](int price) {
        // Clears both flags, so an earlier purchase cannot make a later check pass.
        bought = failed = false;
        PurchasingManager::TryPurchase(ItemData(PurchaseData::CURRENCY::Gem, price),
                                       PurchasingManager::MOVEMENT_REASON_NAME::menu_hero,
                                       [&] { bought = true; }, [&] { failed = true; });
    };
    buy(isolde->PurchasePrice());  // no gems owned
    EXPECT_FALSE(bought);
    EXPECT_TRUE(failed);
    EXPECT_EQ(PurchasingManager::ShortfallNotice(PurchasingManager::GetMissingItems(PurchasingManager::PurchaseData()).front()),
              "Missing Gems!");
    EXPECT_TRUE(errors.empty());

    // A hero without a sheet row reads -1: refused, never a grant of gems.
    PlayerCharacterMaster* unknown = engine::GameObject::Create("Hero")->AddComponent<PlayerCharacterMaster>();
    unknown->ID = "Hero_Character_77";
    // -1 marks a missing price and must not be used as an amount: subtracting it would add a gem.
    // The purchase is refused and, unlike a plain shortfall, logs an error.
    EXPECT_EQ(unknown->PurchasePrice(), -1);
    EXPECT_EQ(unknown->Name(), "");
    buy(unknown->PurchasePrice());
    EXPECT_FALSE(bought);
    EXPECT_TRUE(failed);
    EXPECT_FALSE(errors.empty());
}

// The links must hold in both directions: from the item to the hero and from the hero back to an
// item with the same ID.
TEST_F(HeroRoster, EachHeroAndItsCharacterItemNameEachOther) {
    auto* tmpl = engine::Resources::Load<engine::GameObject>("Templates/Items");
    ASSERT_NE(tmpl, nullptr);
    engine::World::Instantiate(tmpl);
    Items* registry = Items::Instance();
    ASSERT_NE(registry, nullptr);
    ASSERT_EQ(registry->Characters.size(), 3u);
    for (const auto& item : registry->Characters) {
        ASSERT_NE(item.get(), nullptr);
        SCOPED_TRACE(item->ID());
        PlayerCharacterMaster* hero = item->Character.get();
        ASSERT_NE(hero, nullptr);
        // The roster's own hero object.
        EXPECT_EQ(hero, PlayerCharacterLibrary::GetCharacterMaster(hero->ID));
        ASSERT_NE(hero->CharacterItem.get(), nullptr);
        EXPECT_EQ(hero->CharacterItem->ID(), item->ID());
    }
    EXPECT_TRUE(errors.empty());
}

}  // namespace
