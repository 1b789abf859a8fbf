// The healer's, salesman's and wizard's offers on the shipped run canvas.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "IngameHudFixture.h"
#include "economy/Attributes.h"
#include "economy/Item.h"
#include "economy/Items.h"
#include "economy/Loot.h"
#include "economy/PlayerGear.h"
#include "economy/PlayerInventory.h"
#include "economy/WeaponMod.h"
#include "economy/WeaponModLibrary.h"
#include "engine/Input.h"
#include "engine/UITestDriver.h"
#include "foundation/MetaData.h"
#include "foundation/RandomUtils.h"
#include "foundation/SaveGeneric.h"
#include "hero/SkillManager.h"
#include "hero/Skill_AttackBoost.h"
#include "hero/Skill_HealthBoost.h"
#include "hero/UserInput.h"
#include "menus/TutorialManager.h"
#include "menus/UI_ItemDisplay.h"
#include "support/TempDataDir.h"
#include "ui/Cheats.h"
#include "ui/Popup_Offers.h"
#include "ui/Popup_WeaponMod.h"
#include "ui/UI_Debug.h"

using namespace engine;

namespace {

// Adds the economy to the HUD fixture: the item catalogue, skills, user input and an equipped bow
// for the wizard to modify. Much of this is static state that outlives a test, so saves and loot
// are reset before and after each one, and gear and attributes after it.
class Offers : public hudtest::HudFixture {
protected:
    void SetUp() override {
        // Comes before the base SetUp so that objects created there do not start from an earlier
        // test's save.
        Save::Generic::ResetForTests();
        HudFixture::SetUp();
        // A fixed seed makes the random offers the same on each run.
        RandomUtils::m_random.Seed(5);
        Loot::ResetForTests();
        engine::World::Instantiate(Resources::Load<GameObject>("Templates/Items"));
        ASSERT_TRUE(Items::Generic());
        skills = GameObject::Create("Skills")->AddComponent<SkillManager>();
        GameObject::Create("Input")->AddComponent<UserInput>();
        // Tests later expect InputEnabled to be true, which shows that closing the offer gave
        // control back.
        UserInput::SetInputEnabled(false);  // the ally switched it off
        bow = Items::GetItemWithID("Weapon_Bow")->GetComponent<ItemGearWeapon>();
        PlayerGear::EquipGear(bow, 0);
        ASSERT_TRUE(WeaponModLibrary::Instance());
        // Runs after the bow is equipped because the offered mods depend on the weapon's supported
        // list; a test that changes that list has to call this again.
        WeaponModLibrary::Instance()->SetupAvailableWeaponMods();
        Player::Step();
    }
    void TearDown() override {
        Loot::ResetForTests();
        PlayerGear::ResetState();
        Attributes::ResetState();
        // The save is reset once more after the base teardown, so anything written while objects
        // go away does not reach the next test.
        HudFixture::TearDown();
        Save::Generic::ResetForTests();
    }
    // Goes through the same trigger component for each offer and waits for the opening clip. It
    // does not assert that a popup opened, since some tests expect the trigger to be refused.
    void Open(OpenMenuScreen::Screen screen) {
        auto* trigger = GameObject::Create("Ally")->AddComponent<OpenMenuScreen>();
        trigger->m_screen = screen;
        trigger->Activate();
        FramesUntilIdle(ui->PopupManager());
        Player::Step();  // the stack gives the event system back
    }
    static void Gems(int n) { PlayerInventory::SetItemCount(Items::Generic()->Gem.get(), n); }
    static int Owned(const Item* item) { return PlayerInventory::GetItemCount(item); }
    // Waits before it answers, so calling it also plays the closing clip to its end. It is false
    // as well when p has closed but another popup is still stacked.
    bool Closed(Popup* p) {
        FramesUntilIdle(ui->PopupManager());
        Player::Step();
        return !p->IsOpen() && ui->PopupManager()->Popups().empty();
    }
    // The result says only whether the tap was delivered. A purchase that is refused for lack of
    // gems still returns true, so callers check the popup separately.
    bool Tap(const std::string& path) {
        const bool ok = UITestDriver::Tap(path);
        Player::RunFrames(2);  // the click lands with the release
        FramesUntilIdle(ui->PopupManager());
        return ok;
    }

    // As a member it exists before SetUp and until after TearDown, so it spans both save resets.
    testsupport::TempDataDir data;
    SkillManager* skills = nullptr;
    ItemGearWeapon* bow = nullptr;
};

// ---- healer ----

TEST_F(Offers, TheHealerOffersHealingBelowHalfTheStatMaximumAndAttackFromHalfOn) {
    struct Case {
        float health;
        bool healing;
    };
    Attributes::MaxHP = 1000.f;
    hero->SetHP(1000.f, 1000.f);
    // Half of 1000 is 500. A health of 490 lies below it and gets healing, while exactly 500
    // already gets the attack boost, so the limit itself belongs to the attack side.
    for (const Case& c : {Case{490.f, true}, Case{500.f, false}}) {
        SCOPED_TRACE(testing::Message() << "health " << c.health);
        hero->Health = c.health;
        Open(OpenMenuScreen::Screen::Medic);
        Popup_Medic* medic = ui->Popup_Medic();
        ASSERT_TRUE(medic && medic->IsOpen());
        EXPECT_EQ(medic->m_contentHealth->activeSelf(), c.healing);
        EXPECT_EQ(medic->m_contentDamage->activeSelf(), !c.healing);
        if (c.healing) {
            EXPECT_TRUE(dynamic_cast<Skill_HealthBoost*>(medic->m_skill.get()));
            EXPECT_FLOAT_EQ(medic->m_gainValue, 350.f);
            EXPECT_EQ(medic->m_textHealthGain->text(), "+350");
        } else {
            auto* attack = dynamic_cast<Skill_AttackBoost*>(medic->m_skill.get());
            ASSERT_TRUE(attack);
            // The cast drops the fraction, so an addition of 12.5 would be expected as "+12%".
            EXPECT_EQ(medic->m_textDamageGain->text(), "+" + std::to_string(static_cast<int>(attack->DamageAddition)) + "%");
        }
        EXPECT_EQ(medic->m_textGemPrice->text(), std::to_string(MetaData::FairyItemGemPrice()));
        // Declining must also hand control back, which the input flag and the joystick content
        // show below.
        ASSERT_TRUE(Tap("Popup_Medic/Content/DeclineButton"));
        EXPECT_TRUE(Closed(medic));
        EXPECT_TRUE(UserInput::Instance()->InputEnabled);
        EXPECT_TRUE(ui->Joystick()->Content()->activeSelf());
    }
}

TEST_F(Offers, PayingTheHealerAddsTheSkillOnceAndClosesAShortfallKeepsItOpen) {
    Attributes::MaxHP = 1000.f;
    // Full health selects the attack offer, which is why the skill counts below look for
    // Skill_AttackBoost.
    hero->SetHP(1000.f, 1000.f);
    Open(OpenMenuScreen::Screen::Medic);
    Popup_Medic* medic = ui->Popup_Medic();
    ASSERT_TRUE(medic->IsOpen());
    ASSERT_TRUE(Tap("Popup_Medic/Content/GemButton"));  // no gems
    EXPECT_TRUE(medic->IsOpen());
    EXPECT_EQ(SkillManager::GetPlayerSkillCount<Skill_AttackBoost>(), 0);

    const int price = MetaData::FairyItemGemPrice();
    // Enough for two purchases, so a second charge would show: one purchase leaves exactly one
    // price, two would leave nothing.
    Gems(price * 2);
    ASSERT_TRUE(Tap("Popup_Medic/Content/GemButton"));
    medic->OnItemReceived();  // a late second answer grants nothing
    EXPECT_TRUE(Closed(medic));
    EXPECT_EQ(SkillManager::GetPlayerSkillCount<Skill_AttackBoost>(), 1);
    EXPECT_EQ(Owned(Items::Generic()->Gem.get()), price);
    // The display must hold the very skill object that was offered, not just one of the same type.
    EXPECT_EQ(ui->UI_SkillDisplay()->BoundSkill(), medic->m_skill.get());
    EXPECT_TRUE(UserInput::Instance()->InputEnabled);
}

// ---- salesman ----

TEST_F(Offers, TheSalesmanSellsTwoCopiesThatReachTheInventoryOnceAndAreListedAsGranted) {
    PlayerInventory::AddItemsToInventory(ItemData(bow, 1));  // the gear pool holds what the player owns
    // Has to follow the line above, because the pool is built from what is owned at this moment.
    Items::PopulateAvailableGearPool();
    Open(OpenMenuScreen::Screen::Salesman);
    Popup_Salesman* salesman = ui->Popup_Salesman();
    ASSERT_TRUE(salesman && salesman->IsOpen());
    ASSERT_TRUE(salesman->m_itemData.Valid());
    Item* item = salesman->m_itemData.Item.get();
    EXPECT_TRUE(dynamic_cast<ItemGear*>(item));
    EXPECT_EQ(salesman->m_itemData.Quantity, 2);
    EXPECT_EQ(salesman->m_textItemName->text(), item->Name());

    // The offer may be the bow added above, so the count need not start at zero. Starting from 1,
    // the purchase must end at 3.
    const int before = Owned(item);
    Gems(MetaData::SalesmanItemGemPrice());
    ASSERT_TRUE(Tap("Popup_Salesman/Content/GemButton"));
    // Answers a second time after the purchase; granting again would give before + 4.
    salesman->OnItemReceived();
    EXPECT_TRUE(Closed(salesman));
    EXPECT_EQ(Owned(item), before + 2);
    ASSERT_EQ(Loot::Current.size(), 1u);
    EXPECT_EQ(Loot::Current[0].Item.get(), item);
    EXPECT_EQ(Loot::Current[0].Quantity, 2);
    EXPECT_TRUE(Loot::AlreadyGranted(0));
    // The bought copies are already in the inventory, so granting the loot has to pass over their
    // entry. Otherwise the count would rise by two more.
    Loot::GrantLoot();  // the run's end
    EXPECT_EQ(Owned(item), before + 2);
    EXPECT_EQ(Owned(Items::Generic()->Gem.get()), 0);

    // The run's end lists it with the mark; loot won the usual way has none.
    Item* coin = Items::Generic()->Coin.get();
    Loot::AddItem(ItemData(coin, 30));
    // If this were merged into the bought entry, there would be one tile of 3 and the mark would
    // be wrong for part of it.
    Loot::AddItem(ItemData(item, 1));  // the same gear found later: its own, unmarked entry
    ui->ShowGameOver();
    Transform* lootParent = ui->Popup_LevelEnd()->transform()->Find("Content/LootContent/LootParent");
    ASSERT_TRUE(lootParent);
    // The tiles appear over several frames. Three are due: the bought gear, the coins and the gear
    // found later.
    Player::RunUntil([&] { return lootParent->childCount() >= 3; }, 600);
    std::vector<std::pair<int, bool>> tiles;  // quantity, marked
    for (Transform* t : lootParent->children()) {
        auto* tile = t->gameObject()->GetComponent<UI_ItemDisplay>();
        ASSERT_TRUE(tile);
        // Only tiles of the bought gear are collected, in display order; the coin tile must be
        // unmarked.
        if (tile->ItemData().Item.get() == item) tiles.emplace_back(tile->ItemData().Quantity, tile->GrantedMarkShown());
        else EXPECT_FALSE(tile->GrantedMarkShown());
    }
    EXPECT_EQ(tiles, (std::vector<std::pair<int, bool>>{{2, true}, {1, false}}));
}

// ---- cheats ----

TEST_F(Offers, CheatKeysAAndSOpenTheHealerAndTheSalesmanOnTheInLevelStack) {
    // The debug flag is set before the cheat component gets its first frame.
    UI_Debug::SetDebugRun(true);
    GameObject::Create("Cheats")->AddComponent<Cheats>();
    Player::Step();
    struct Case {
        KeyCode key;
        Popup* popup;
    };
    for (const Case& c : {Case{KeyCode::A, ui->Popup_Medic()}, Case{KeyCode::S, ui->Popup_Salesman()}}) {
        SCOPED_TRACE(c.popup->gameObject()->name());
        // The injected key is handled in the following step, so the popup can be checked only
        // after that.
        Input::InjectKeyPress(c.key);
        Player::Step();
        FramesUntilIdle(ui->PopupManager());
        ASSERT_EQ(ui->PopupManager()->Popups().size(), 1u);
        EXPECT_EQ(ui->PopupManager()->Popups().back().get(), c.popup);
        EXPECT_TRUE(c.popup->IsOpen());
        // Each popup is closed again before the next key, which keeps the stack size of 1 valid
        // for the second case.
        ui->PopupManager()->CloseTopPopup();
        EXPECT_TRUE(Closed(c.popup));
    }
}

// ---- wizard ----

class Wizard : public Offers {
protected:
    // Opens the offer and fills the pointers that the other helpers use, so it must run before
    // WaitShuffle or Shown.
    void OpenWizard() {
        Open(OpenMenuScreen::Screen::WeaponMod);
        wizard = ui->Popup_WeaponMod();
        ASSERT_TRUE(wizard && wizard->IsOpen());
        ASSERT_EQ(wizard->m_modButtons.size(), 2u);
        first = wizard->m_modButtons[0].get();
        second = wizard->m_modButtons[1].get();
    }
    // Steps until both buttons accept taps, for at most 200 frames. The assertion after the loop
    // tells a finished shuffle from one that ran out of frames.
    void WaitShuffle() {
        for (int i = 0; i < 200 && !(first->m_canTap && second->m_canTap); ++i) Player::Step();
        ASSERT_TRUE(first->m_canTap && second->m_canTap);
    }
    // Being a set, it shrinks to one element if both buttons show the same mod, so a size of 2
    // proves that they differ.
    std::set<WeaponMod*> Shown() const { return {first->WeaponMod(), second->WeaponMod()}; }
    // Sets the amount outright rather than adding to it.
    static void Energy(int n) { PlayerInventory::SetItemCount(Items::Generic()->Energy.get(), n); }

    Popup_WeaponMod* wizard = nullptr;
    Button_WeaponMod* first = nullptr;
    Button_WeaponMod* second = nullptr;
};

TEST_F(Wizard, TheFirstTapReadsTheSecondChoosesAnotherMovesTheHighlightAndShufflingTapsAreIgnored) {
    // One energy is enough for the respin button to show, so its disappearance after the first tap
    // can be seen.
    Energy(1);
    OpenWizard();
    EXPECT_TRUE(wizard->m_buttonRespin->activeSelf());
    first->OnPress();  // still shuffling
    EXPECT_FALSE(first->m_isHighlighted);
    WaitShuffle();
    ASSERT_NE(first->WeaponMod(), second->WeaponMod());

    // The first accepted press only highlights the mod and shows its description. From then on the
    // respin button and the energy display are hidden.
    first->OnPress();
    EXPECT_TRUE(first->m_isHighlighted);
    EXPECT_EQ(wizard->m_textSpeech->text(), first->WeaponMod()->Description());
    EXPECT_FALSE(wizard->m_buttonRespin->activeSelf());
    EXPECT_FALSE(wizard->m_energyDisplay->activeSelf());
    // Pressing the other button moves the highlight and does not choose, so the popup stays open.
    second->OnPress();
    EXPECT_TRUE(second->m_isHighlighted);
    EXPECT_FALSE(first->m_isHighlighted);
    EXPECT_TRUE(wizard->IsOpen());

    // Remembered before the press that closes the popup, so the comparison does not rely on the
    // button afterwards.
    WeaponMod* chosen = second->WeaponMod();
    second->OnPress();
    EXPECT_TRUE(Closed(wizard));
    EXPECT_EQ(bow->WeaponMod.get(), chosen);
    EXPECT_TRUE(UserInput::Instance()->InputEnabled);
}

TEST_F(Wizard, ARespinCostsOneEnergyAndNeverRepeatsAModOfThePairBefore) {
    Energy(3);
    OpenWizard();
    WaitShuffle();
    for (int spin = 0; spin < 3; ++spin) {
        SCOPED_TRACE(testing::Message() << "respin " << spin);
        ASSERT_TRUE(wizard->m_buttonRespin->activeSelf());
        // Taken by value before the respin replaces what the buttons show.
        const std::set<WeaponMod*> before = Shown();
        wizard->Respin();
        WaitShuffle();
        const std::set<WeaponMod*> after = Shown();
        EXPECT_EQ(after.size(), 2u);
        for (WeaponMod* m : after) EXPECT_EQ(before.count(m), 0u);
        // Starting from 3, the first respin (spin 0) leaves 2 and the last (spin 2) leaves 0.
        EXPECT_EQ(PlayerInventory::GetItemData(Items::Generic()->Energy.get()).Quantity, 2 - spin);
    }
    EXPECT_FALSE(wizard->m_buttonRespin->activeSelf());  // no energy left
    EXPECT_FALSE(wizard->m_energyDisplay->activeSelf());
}

TEST_F(Wizard, TheRespinNeedsEnergyAndFourModsAndTheWizardNeedsOneModOutsideTheTutorial) {
    struct Case {
        size_t mods;
        int energy;
        bool opens, respin, secondButton;
    };
    // A respin needs two mods besides the two on show, hence four in all: with three, only one new
    // mod would remain. Five mods without energy give no respin either, a single mod leaves the
    // second button hidden, and with none the wizard stays shut.
    const Case cases[] = {{5, 0, true, false, true}, {4, 1, true, true, true}, {3, 1, true, false, true},
                          {1, 1, true, false, false}, {0, 1, false, false, false}};
    // This is a copy, because the bow's own list is overwritten for each case. It must hold at
    // least five mods for the largest case.
    const auto supported = bow->m_supportedWeaponMods;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mods << " mods, " << c.energy << " energy");
        bow->m_supportedWeaponMods.assign(supported.begin(), supported.begin() + static_cast<long>(c.mods));
        WeaponModLibrary::Instance()->SetupAvailableWeaponMods();
        Energy(c.energy);
        Open(OpenMenuScreen::Screen::WeaponMod);
        Popup_WeaponMod* w = ui->Popup_WeaponMod();
        ASSERT_EQ(w->IsOpen(), c.opens);
        if (!c.opens) continue;
        EXPECT_EQ(w->m_buttonRespin->activeSelf(), c.respin);
        EXPECT_EQ(w->m_modButtons[1]->gameObject()->activeSelf(), c.secondButton);
        ui->PopupManager()->CloseTopPopup();
        ASSERT_TRUE(Closed(w));
    }
    // With the full list back and one energy left from the last case, only the tutorial can be the
    // reason for the refusal below.
    bow->m_supportedWeaponMods = supported;
    WeaponModLibrary::Instance()->SetupAvailableWeaponMods();
    GameObject::Create("Tutorial")->AddComponent<TutorialManager>();
    Open(OpenMenuScreen::Screen::WeaponMod);
    EXPECT_FALSE(ui->Popup_WeaponMod()->IsOpen());
}

}  // namespace
