/*
 * Runs the hero page: it finds its gear view, inventory grid and hero selection when it wakes,
 * then keeps the tab state and the grid in step with the inventory. While the page is enabled,
 * inventory events lead to UpdateState. Opening the hero selection hides the hero view, and
 * closing it by back button or tab press brings the view back.
 */
#include "menus/UI_MainMenu_Page_Hero.h"

#include "economy/PlayerInventory.h"
#include "hero/PlayerMenu.h"
#include "menus/UI_GearView.h"
#include "menus/UI_HeroSelection.h"
#include "menus/UI_MainMenu_TabButtons.h"

using namespace engine;

void UI_MainMenu_Page_Hero::Reflect(TypeBuilder<UI_MainMenu_Page_Hero>& t) {
    t.field("m_contentHeroView", &UI_MainMenu_Page_Hero::m_contentHeroView)
        .op("OpenHeroSelection", &UI_MainMenu_Page_Hero::OpenHeroSelection)
        .op("CloseHeroSelection", &UI_MainMenu_Page_Hero::CloseHeroSelection);
}
ENGINE_REGISTER(UI_MainMenu_Page_Hero);

void UI_MainMenu_Page_Hero::Awake() {
    GearView = GetComponentInChildren<UI_GearView>(true);
    InventoryDisplay = GetComponentInChildren<UI_InventoryDisplay>(true);
    HeroSelection = GetComponentInChildren<UI_HeroSelection>(true);
}

void UI_MainMenu_Page_Hero::Start() {
    UpdateState();
    if (PlayerMenu* holder = GetComponentInChildren<PlayerMenu>(true)) holder->InitializeCurrentCharacter();
}

void UI_MainMenu_Page_Hero::OnEnable() {
    // The base call keeps the tab bar subscription, without which a tab press would not close the
    // hero selection.
    UI_MainMenu_Page::OnEnable();
    Ref<UI_MainMenu_Page_Hero> self(this);
    m_inventoryUpdated = ScopedSubscription<>(PlayerInventory::InventoryUpdated, [self] {
        if (UI_MainMenu_Page_Hero* p = self.get()) p->UpdateState();
    });
}

void UI_MainMenu_Page_Hero::OnDisable() {
    UI_MainMenu_Page::OnDisable();
    m_inventoryUpdated.Reset();
}

void UI_MainMenu_Page_Hero::UpdateState() {
    // Upgradeable gear outranks new gear: with both present the tab shows PendingUpgrade, and
    // PendingNew appears only when nothing can be upgraded.
    SetState(PlayerInventory::HasUpgradeableItems() ? STATE::PendingUpgrade
             : PlayerInventory::HasNewItems()       ? STATE::PendingNew
                                                    : STATE::Default);
    // The grid is refreshed here as well, so one inventory event updates both the tab and the
    // items shown.
    if (UI_InventoryDisplay* grid = InventoryDisplay.get()) grid->UpdateInventory();
}

void UI_MainMenu_Page_Hero::OnTabButtonPressed() {
    // Acts only on an open selection, so an ordinary tab press raises no closed event.
    if (UI_HeroSelection* s = HeroSelection.get(); s && s->Opened) CloseHeroSelection();
}

void UI_MainMenu_Page_Hero::OpenHeroSelection() {
    OnContextMenuOpened();
    if (UI_HeroSelection* s = HeroSelection.get()) s->Open();
    Ref<UI_MainMenu_Page_Hero> self(this);
    UI_MainMenu_TabButtons::SetBackButtonAction([self] {
        if (UI_MainMenu_Page_Hero* p = self.get()) p->CloseHeroSelection();
    });
    // The hero view stays hidden until CloseHeroSelection, so a new way of closing the selection
    // must go through that method.
    if (GameObject* view = m_contentHeroView.get()) view->SetActive(false);
}

void UI_MainMenu_Page_Hero::CloseHeroSelection() {
    OnContextMenuClosed();
    if (UI_HeroSelection* s = HeroSelection.get()) s->Close();
    if (GameObject* view = m_contentHeroView.get()) view->SetActive(true);
}

// A page with no hero view assigned counts as showing it.
bool UI_MainMenu_Page_Hero::HeroViewShown() const { return !m_contentHeroView || m_contentHeroView->activeSelf(); }
