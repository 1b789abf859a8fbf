#pragma once
// The hero page of the main menu: the hero view (model, gear slots, inventory
// grid) and the hero selection opened over it. Tells its tab whether gear is
// upgradeable or new.
#include "engine/Event.h"
#include "menus/UI_GearView.h"
#include "menus/UI_HeroSelection.h"
#include "menus/UI_MainMenu_Page.h"


class UI_MainMenu_Page_Hero : public UI_MainMenu_Page {
    ENGINE_TYPE(UI_MainMenu_Page_Hero, UI_MainMenu_Page)
public:
    static void Reflect(engine::TypeBuilder<UI_MainMenu_Page_Hero>& t);

    // Found among the page's descendants when it wakes.
    engine::Ref<UI_GearView> GearView;
    engine::Ref<UI_InventoryDisplay> InventoryDisplay;
    engine::Ref<UI_HeroSelection> HeroSelection;

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnTabButtonPressed() override;

    void UpdateState();
    void OpenHeroSelection();
    void CloseHeroSelection();
    bool HeroViewShown() const;

private:
    engine::Ref<engine::GameObject> m_contentHeroView;
    engine::ScopedSubscription<> m_inventoryUpdated;
};
