/*
 * Puts the process into a known state before each test, builds the objects the item views read,
 * and offers helpers for driving them. SetUp clears the static stores, loads the metadata, places
 * the shared templates and an event system, fills the inventory and ends with the overlay. A test
 * then sets up what the player owns, calls PlaceMenu for the pages and steps frames until the
 * popup stacks are idle. The economy classes keep static state, so the same reset runs again in
 * TearDown.
 */
#pragma once
// A menu stand-in for the item views: the shipped item registry, mappings,
// hero roster, perks and sounds, the overlay, and the hero and perks pages
// instantiated from their templates under a menu root with its own popup stack.
#include <string>

#include "economy/Attributes.h"
#include "economy/Item.h"
#include "economy/Items.h"
#include "economy/Perk.h"
#include "economy/PlayerGear.h"
#include "economy/PlayerInventory.h"
#include "economy/Progress.h"
#include "economy/PurchasingManager.h"
#include "engine/Canvas.h"
#include "engine/EventSystem.h"
#include "engine/GameObject.h"
#include "engine/Player.h"
#include "engine/RectTransform.h"
#include "engine/Resources.h"
#include "foundation/MetaData.h"
#include "foundation/SaveGeneric.h"
#include "hero/PlayerCharacterLibrary.h"
#include "menus/UI_MainMenu.h"
#include "menus/UI_MainMenu_Page_Hero.h"
#include "menus/UI_MainMenu_Page_Perks.h"
#include "support/EngineTest.h"
#include "support/TempDataDir.h"
#include "ui/PopupManager.h"
#include "ui/UI_Generic.h"

namespace menutest {

using namespace engine;

class MenuViewsTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        ResetProcessState();
        MetaData::Initialize();
        for (const char* path : {"Templates/Items", "Templates/Managers/ObjectMappings",
                                 "Templates/Managers/PlayerCharacterLibrary", "Templates/PerkLibrary",
                                 "Templates/Audio/AudioManager", "Templates/Audio/GenericSFX"})
            ASSERT_TRUE(Place(path)) << path;
        GameObject::Create("EventSystem")->AddComponent<EventSystem>();
        PlayerInventory::Initialize();
        ASSERT_TRUE(Place(UI_GenericTemplate()));
        overlay = UI_Generic::Instance();
        ASSERT_TRUE(overlay);
    }
    void TearDown() override {
        ResetProcessState();
        EngineTest::TearDown();
    }
    static const char* UI_GenericTemplate() { return UI_Generic::TemplatePath; }
    static void ResetProcessState() {
        Save::Generic::ResetForTests();
        PlayerInventory::ResetState();
        PlayerGear::ResetState();
        Progress::Reset();
        PurchasingManager::ResetForTests();
        MetaData::ResetForTests();
        Attributes::ResetState();
    }
    static GameObject* Place(const std::string& path, Transform* parent = nullptr) {
        const auto* t = Resources::Load<GameObject>(path);
        // An unknown path gives null rather than a crash, so callers can assert on the result.
        return t ? engine::World::Instantiate(t, parent) : nullptr;
    }

    // The menu root with its stack and a canvas holding the two pages; the pages wake now and start next frame.
    void PlaceMenu() {
        GameObject* root = GameObject::Create("UI_MainMenu");
        // The root stays inactive while it is assembled, so nothing under it wakes before the
        // popup stack and both page pointers are set.
        root->SetActive(false);
        menu = root->AddComponent<UI_MainMenu>();
        menu->PopupManager = root->AddComponent<::PopupManager>();
        root->AddComponent<RectTransform>();
        root->AddComponent<Canvas>();
        GameObject* heroPage = Place("Templates/UI/MainMenu/Page_Hero", root->transform());
        GameObject* perksPage = Place("Templates/UI/MainMenu/Page_Perks", root->transform());
        // A fatal assertion in a helper returns only from the helper; the calling test goes on
        // with hero and perks still null.
        ASSERT_TRUE(heroPage && perksPage);
        hero = heroPage->GetComponent<UI_MainMenu_Page_Hero>();
        perks = perksPage->GetComponent<UI_MainMenu_Page_Perks>();
        menu->PageHero = hero;
        menu->PagePerks = perks;
        root->SetActive(true);
        Player::Step();
    }

    Item* item(const std::string& id) { return Items::GetItemWithID(id); }
    template <class T>
    T* gear(const std::string& id) {
        Item* i = item(id);
        return i ? i->GetComponent<T>() : nullptr;
    }
    Item* coin() { return Items::Generic()->Coin.get(); }
    Item* gem() { return Items::Generic()->Gem.get(); }
    // Owns count copies (the inventory list included).
    static void Own(Item* i, int count) {
        // The count replaces the old total, it is not added to it. Initialize follows so that the
        // inventory list is built from the new number.
        PlayerInventory::SetItemCount(i, count);
        PlayerInventory::Initialize();
    }
    PopupManager* OverlayStack() const { return overlay->PopupManager(); }
    void UntilIdle(PopupManager* m, int max = 600) const {
        // Gives up quietly after max frames, so a test that depends on idleness still has to check
        // for it.
        for (int i = 0; i < max && m->PopupActing(); ++i) Player::Step();
    }
    bool Logged(const std::string& part) const {
        // Matches part of a message, so a test need not repeat the whole text.
        for (const auto& e : errors)
            if (e.find(part) != std::string::npos) return true;
        return false;
    }

    testsupport::TempDataDir data;
    UI_Generic* overlay = nullptr;
    UI_MainMenu* menu = nullptr;
    UI_MainMenu_Page_Hero* hero = nullptr;
    UI_MainMenu_Page_Perks* perks = nullptr;
};

}  // namespace menutest
